#include "frames/numbering.h"

#include "base/errors.h"
#include "base/keytext.h"
#include "base/rucase.h"
#include "frames/docnumber.h"
#include "storage/cbdataset.h"

namespace ks {
namespace {

constexpr size_t kKeyTextWidth = 100;  // Upper(Left(StrNum, 100)) in the tag

std::string Key10(int64_t n) { return Str(static_cast<double>(n), 10); }

std::string NumberKey(std::string_view number) { return RuUpper(TrimRight(number)); }

// Runs `look` with the dataset ordered by ICOMMON. A dataset on another tag
// gets its order back afterwards; one kept on ICOMMON for numbering stays
// there (the next lookup replaces its range), which spares the tag changes
// and their repositioning.
template <class Look>
auto OnCommonTag(TCBDataSet& doc, Look look) {
  if (!doc.Active()) doc.Open();
  if (doc.State() != DataSetState::Browse) doc.Cancel();
  const std::string saved = doc.IndexName();
  if (saved == kNumberingTag) return look();
  struct Restore {
    TCBDataSet& doc;
    const std::string& saved;
    ~Restore() {
      try {
        if (doc.Active()) doc.SetIndexName(saved);
      } catch (...) {
      }
    }
  } restore{doc, saved};
  doc.SetIndexName(kNumberingTag);
  return look();
}

}  // namespace

NumberingHold::NumberingHold(TCBDataSet& doc, int timeout_ms) : doc_(doc) {
  if (!doc_.Active()) doc_.Open();
  if (!doc_.table()->LockTable(timeout_ms)) throw Exception(kNumberingBusy);
}

NumberingHold::~NumberingHold() {
  if (doc_.Active()) doc_.table()->UnlockTable();
}

std::string LastNumberText(TCBDataSet& doc, int type, int64_t firm) {
  return OnCommonTag(doc, [&] {
    const std::string key = Key10(type) + Key10(firm);
    doc.SetRange(key, key);
    doc.Last();
    return doc.IsEmpty() ? std::string() : TrimRight(doc.FieldByName("STRNUM").AsString());
  });
}

std::optional<int64_t> FindSameNumber(TCBDataSet& doc, int type, int64_t firm, std::string_view number) {
  const std::string wanted = NumberKey(number);
  const std::string key =
      Key10(type) + Key10(firm) + Key10(NumberOfText(number)) + RuUpper(PadRight(number, kKeyTextWidth));
  return OnCommonTag(doc, [&]() -> std::optional<int64_t> {
    doc.SetRange(key, key);  // positions on the first match
    // The tag holds the first 100 characters; longer numbers are told apart here.
    for (; !doc.Eof(); doc.Next())
      if (NumberKey(doc.FieldByName("STRNUM").AsString()) == wanted)
        return doc.FieldByName("UID").AsInteger();
    return std::nullopt;
  });
}

}  // namespace ks
