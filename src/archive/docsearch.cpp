/*
 * Searches DOC for documents meeting a SearchCriteria. Criteria served by tags each give a set of
 * record numbers, which are intersected; Run then visits only those records, or every row when no
 * tag criterion is set. Matches rechecks every criterion on each visited row, and Result reads the
 * row with firm names looked up in FIRM.
 */
#include "archive/docsearch.h"

#include <algorithm>
#include <optional>
#include <set>

#include "archive/tablecursor.h"
#include "base/keytext.h"
#include "base/rucase.h"
#include "money/roundmoney.h"

namespace ks {
namespace {

using RecSet = std::set<uint32_t>;

// The record numbers a tag lists under a key prefix.
RecSet Records(TCBDataSet& ds, const std::string& tag, const std::string& key) {
  // Each call switches the tag, so callers must not rely on the cursor's previous order.
  ds.SetIndexName(tag);
  ds.SetRange(key, key);
  RecSet out;
  for (ds.First(); !ds.Eof(); ds.Next()) out.insert(ds.RecNo());
  // The range is cancelled so the next call can set its own tag and range.
  ds.CancelRange();
  return out;
}

RecSet Intersect(const RecSet& a, const RecSet& b) {
  RecSet out;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
  return out;
}

// The documents one goods criterion lets through (DOCIDs of its lines).
std::set<int64_t> GoodsDocuments(TCBDataSet& goods, const std::string& tag, int64_t id) {
  goods.SetIndexName(tag);
  // Each goods tag is keyed by the id alone, so the range holds every line with that id.
  goods.SetRange(Key10(id), Key10(id));
  std::set<int64_t> out;
  TCBField& docid = goods.FieldByName("DOCID");
  for (goods.First(); !goods.Eof(); goods.Next()) out.insert(docid.AsInteger());
  goods.CancelRange();
  return out;
}

class Searcher {
 public:
  // The number is trimmed and uppercased once here, and the account uppercased, so Matches
  // compares them without redoing this per row.
  Searcher(TDataModules& modules, const KindRegistry& kinds, const SearchCriteria& c)
      : kinds_(kinds),
        c_(c),
        number_(RuUpper(Trim(c.number))),
        account_(RuUpper(c.account)),
        doc_(OpenTableCursor(modules, "DOC", "cbtSearchDoc", "")),
        firms_(OpenTableCursor(modules, "FIRM", "cbtSearchFirm", "IPRIMARY")),
        goods_(OpenTableCursor(modules, "GOODS", "cbtSearchGoods", "IMODID")) {}

  std::vector<SearchResult> Run() {
    std::vector<SearchResult> out;
    const std::optional<RecSet> candidates = Candidates();
    // With no tag the walk follows table order; the candidate set is ascending, so both paths
    // yield rows in table order.
    doc_->SetIndexName("");
    if (!candidates) {
      for (doc_->First(); !doc_->Eof(); doc_->Next())
        if (Matches()) out.push_back(Result());
      return out;
    }
    for (const uint32_t recno : *candidates) {
      doc_->SetRecNo(recno);
      // A row is used only when the cursor really sits on the wanted record number.
      if (!doc_->IsEmpty() && doc_->RecNo() == recno && Matches()) out.push_back(Result());
    }
    return out;
  }

 private:
  // The records the tag-served criteria allow, or nullopt for every row.
  std::optional<RecSet> Candidates() {
    // Nullopt means no criterion narrowed the rows; an empty set means none can match.
    std::optional<RecSet> set;
    // The first criterion seeds the set and each later one intersects with it.
    auto narrow = [&](RecSet more) { set = set ? Intersect(*set, more) : std::move(more); };
    if (c_.type != 0) narrow(Records(*doc_, "INUM", Key10(c_.type)));
    if (c_.firm != 0) {
      RecSet either = Records(*doc_, "IFIRMID", Key10(c_.firm));
      // Firm in either role is the union of the own-firm and partner tags.
      either.merge(Records(*doc_, "IPRTNID", Key10(c_.firm)));
      narrow(std::move(either));
    }
    if (c_.person != 0) narrow(Records(*doc_, "IPEPLEID", Key10(c_.person)));
    if (HasGoodsCriterion()) {
      // Kept so Matches also checks the UID against the goods documents.
      goods_docs_ = GoodsCandidates();
      RecSet recs;
      // Goods give document UIDs, which are turned into record numbers through IPRIMARY; UIDs not
      // found in DOC are dropped.
      doc_->SetIndexName("IPRIMARY");
      for (const int64_t uid : *goods_docs_)
        if (doc_->FindKey(Key10(uid))) recs.insert(doc_->RecNo());
      narrow(std::move(recs));
    }
    return set;
  }

  bool HasGoodsCriterion() const { return c_.model || c_.group || c_.unit || c_.country; }

  // Each nonzero goods id narrows the document set by intersection; a document passes only if it
  // has lines meeting every one, though not necessarily on the same line.
  std::set<int64_t> GoodsCandidates() {
    std::optional<std::set<int64_t>> docs;
    const std::pair<const char*, int64_t> criteria[] = {
        {"IMODID", c_.model}, {"IGRPID", c_.group}, {"IVOLID", c_.unit}, {"ICNTID", c_.country}};
    for (const auto& [tag, id] : criteria) {
      if (id == 0) continue;
      std::set<int64_t> found = GoodsDocuments(*goods_, tag, id);
      if (!docs) {
        docs = std::move(found);
      } else {
        std::set<int64_t> both;
        std::set_intersection(docs->begin(), docs->end(), found.begin(), found.end(),
                              std::inserter(both, both.end()));
        docs = std::move(both);
      }
    }
    // Run calls this only when some id is nonzero, so the fallback empty set is not reached from
    // there.
    return docs.value_or(std::set<int64_t>{});
  }

  // A null FDATE reads as 0, which fails any lower bound above 1.
  double Date() {
    const Value v = doc_->FieldByName("FDATE").AsValue();
    return v.IsNull() ? 0 : v.AsDate();
  }

  bool AccountOf(int64_t firm) {
    // A firm id of 0 or below, or one missing from FIRM, never matches.
    if (firm <= 0 || !firms_->FindKey(Key10(firm))) return false;
    const std::string rasdep = RuUpper(firms_->FieldByName("RASDEP").AsString());
    // True when RASDEP begins with the account text; a RASDEP shorter than it fails.
    return rasdep.compare(0, account_.size(), account_) == 0;
  }

  bool Matches() {
    TCBDataSet& d = *doc_;
    if (c_.type != 0 && d.FieldByName("FTYPE").AsInteger() != c_.type) return false;
    if (!number_.empty() && RuUpper(TrimRight(d.FieldByName("STRNUM").AsString())) != number_) return false;
    if (c_.from > 1 && Date() < c_.from) return false;
    if (c_.to > 1 && Date() > c_.to) return false;
    // Sums are compared after ToKopecks; a difference of 100 or more in those values rejects the
    // row, matching the header's rule of a difference below 1.
    if (c_.sum > 0.001 && std::llabs(ToKopecks(d.FieldByName("FSUM").AsFloat()) - ToKopecks(c_.sum)) >= 100)
      return false;
    const int64_t firm = d.FieldByName("FIRM").AsInteger();
    const int64_t partner = d.FieldByName("PARTNER").AsInteger();
    // The firm criterion passes when it is either the own firm or the partner.
    if (c_.firm != 0 && firm != c_.firm && partner != c_.firm) return false;
    if (c_.person != 0 && d.FieldByName("PEOPLEID").AsInteger() != c_.person) return false;
    // The account may match either the own firm or the partner.
    if (!account_.empty() && !AccountOf(firm) && !AccountOf(partner)) return false;
    if (goods_docs_ && !goods_docs_->count(d.FieldByName("UID").AsInteger())) return false;
    return true;
  }

  std::string FirmName(int64_t uid) {
    // Returns an empty name for an id of 0 or below or one not in FIRM.
    if (uid <= 0 || !firms_->FindKey(Key10(uid))) return {};
    return TrimRight(firms_->FieldByName("SHRTNAME").AsString());
  }

  SearchResult Result() {
    TCBDataSet& d = *doc_;
    SearchResult r;
    r.uid = d.FieldByName("UID").AsInteger();
    r.intnum = d.FieldByName("INTNUM").AsInteger();
    r.strnum = TrimRight(d.FieldByName("STRNUM").AsString());
    r.fdate = Date();
    r.fsum = d.FieldByName("FSUM").AsFloat();
    r.type = static_cast<int>(d.FieldByName("FTYPE").AsInteger());
    // A type missing from the registry leaves the kind caption empty.
    if (const DocKind* kind = kinds_.ByType(r.type)) r.kind = kind->short_caption;
    r.firm_name = FirmName(d.FieldByName("FIRM").AsInteger());
    r.partner_name = FirmName(d.FieldByName("PARTNER").AsInteger());
    return r;
  }

  const KindRegistry& kinds_;
  const SearchCriteria& c_;
  const std::string number_, account_;
  std::unique_ptr<TCBDataSet> doc_, firms_, goods_;
  // Nullopt when no goods criterion is set, so Matches skips that check.
  std::optional<std::set<int64_t>> goods_docs_;
};

}  // namespace

std::vector<SearchResult> FindDocuments(TDataModules& modules, const KindRegistry& kinds,
                                        const SearchCriteria& criteria) {
  // With a goods criterion and no goods tags to go through, the full walk
  // checks the lines document by document; here the lines give the
  // documents, which is the same set.
  return Searcher(modules, kinds, criteria).Run();
}

void SortResults(std::vector<SearchResult>& results, SearchColumn column) {
  // Every column sorts ascending; text columns compare through KeyBytes.
  auto key = [column](const SearchResult& a, const SearchResult& b) {
    switch (column) {
      case SearchColumn::Number: return a.intnum < b.intnum;
      case SearchColumn::Date: return a.fdate < b.fdate;
      case SearchColumn::Kind: return KeyBytes(a.kind) < KeyBytes(b.kind);
      case SearchColumn::Firm: return KeyBytes(a.firm_name) < KeyBytes(b.firm_name);
      case SearchColumn::Partner: return KeyBytes(a.partner_name) < KeyBytes(b.partner_name);
      case SearchColumn::Sum: return a.fsum < b.fsum;
    }
    return false;
  };
  // Stable, so rows with equal keys keep their previous order.
  std::stable_sort(results.begin(), results.end(), key);
}

std::vector<std::pair<std::string, int>> SearchKindList(const KindRegistry& kinds) {
  std::vector<std::pair<std::string, int>> out;
  for (const DocKind& k : kinds.kinds()) out.emplace_back(k.short_caption, k.type);
  // Stable, so kinds with equal captions keep the registry's order.
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return KeyBytes(a.first) < KeyBytes(b.first); });
  return out;
}

}  // namespace ks
