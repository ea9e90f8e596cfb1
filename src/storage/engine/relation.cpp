#include "storage/engine/relation.h"

#include <algorithm>
#include <charconv>
#include <numeric>

#include "base/date.h"
#include "base/errors.h"
#include "base/rucase.h"

namespace ks::engine {

// Names the expressions of a relation use: bare names in the home table,
// ALIAS->FIELD in any table, parameters from the relation's source.
class Relation::Schema final : public IExprSchema {
 public:
  Schema(const Relation& relation, int home) : relation_(relation), home_(home) {}

  std::optional<FieldRef> Resolve(std::string_view alias, std::string_view field) const override {
    const int source = alias.empty() ? home_ : relation_.FindAlias(alias);
    if (source < 0) return std::nullopt;
    const Table& table = relation_.table(static_cast<size_t>(source));
    const int index = table.FieldIndex(field);
    if (index < 0) return std::nullopt;
    const DbfField& f = table.fields()[static_cast<size_t>(index)];
    return FieldRef{source, f.type, f.offset, f.width, f.decimals};
  }

  std::optional<ExprValue> Parameter(std::string_view name) const override {
    return relation_.parameters_ ? relation_.parameters_(name) : std::nullopt;
  }

 private:
  const Relation& relation_;
  int home_;
};

namespace {

// The text a seek takes for a value: character keys as their bytes (cut to
// the tag's key), numbers as plain decimal text, dates as DTOS.
std::string SeekText(const ExprValue& v, int key_length, bool text_key) {
  switch (v.type) {
    case ExprType::Character:
      return text_key && v.text.size() > size_t(key_length) ? v.text.substr(0, size_t(key_length)) : v.text;
    case ExprType::Numeric: {
      char buf[400];
      const auto r = std::to_chars(buf, buf + sizeof buf, v.number, std::chars_format::fixed);
      return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
    }
    case ExprType::Date: return v.date ? DateToYMD(*v.date) : std::string(8, ' ');
    case ExprType::Logical: return v.logical ? "T" : "F";
  }
  return {};
}

std::string Blank(const Table& table) { return std::string(table.record_width(), ' '); }

}  // namespace

// Records of one table read a block at a time (the master is read in
// order, joined rows mostly lie together), up to the count the table had
// when the run began.
class BlockReader {
 public:
  static constexpr uint32_t kBlock = 64;

  explicit BlockReader(Table& table) : table_(table), count_(table.RecordCount()) {}

  uint32_t count() const { return count_; }

  // The record's image; empty past the count.
  std::string_view Record(uint32_t recno) {
    if (recno == 0 || recno > count_) return {};
    const uint32_t block = (recno - 1) / kBlock;
    Slot& slot = slots_[block % 2];
    if (!slot.valid || slot.block != block) {
      const uint32_t first = block * kBlock + 1;
      table_.dbf().ReadRecords(first, std::min(kBlock, count_ - first + 1), slot.bytes);
      slot.block = block;
      slot.valid = true;
    }
    const size_t width = table_.record_width();
    return std::string_view(slot.bytes).substr(size_t((recno - 1) % kBlock) * width, width);
  }

 private:
  struct Slot {
    uint32_t block = 0;
    bool valid = false;
    std::string bytes;
  };
  Table& table_;
  uint32_t count_;
  Slot slots_[2];
};

// Texts one after another in one buffer (no allocation per text).
class Texts {
 public:
  void Add(std::string_view text) {
    if (ends_.empty()) ends_.push_back(0);
    bytes_ += text;
    ends_.push_back(bytes_.size());
  }
  void Reserve(size_t texts, size_t bytes_each) {
    ends_.reserve(texts + 1);
    bytes_.reserve(texts * bytes_each);
  }
  size_t size() const { return ends_.empty() ? 0 : ends_.size() - 1; }
  std::string_view operator[](size_t i) const {
    return std::string_view(bytes_).substr(ends_[i], ends_[i + 1] - ends_[i]);
  }

 private:
  std::string bytes_;
  std::vector<size_t> ends_;
};

// One run: the master's records, the joined tables' matches level by
// level, the rows kept and (with a sort) their order.
class Relation::Walk {
 public:
  Walk(const Relation& relation, const Capture& capture, const Row& row)
      : r_(relation), capture_(capture), row_(row), n_(relation.tables_.size()) {
    record_.Resize(n_);
    matches_.resize(n_);
    for (const Joined& j : r_.tables_) {
      readers_.emplace_back(*j.table);
      blanks_.push_back(Blank(*j.table));
    }
    seeks_.resize(n_, 0);
    if (r_.sort_) {  // at least a row per master record, usually
      const size_t rows = readers_[0].count();
      stored_.reserve(rows * n_);
      keys_.Reserve(rows, 16);
      payloads_.Reserve(rows, 32);
    }
  }

  ~Walk() {
    for (size_t i = 1; i < n_; ++i) r_.tables_[i].table->ReleaseIndexRead();
  }

  void Run() {
    BlockReader& master = readers_[0];
    for (uint32_t recno = 1; recno <= master.count(); ++recno) {
      const std::string_view image = master.Record(recno);
      if (image.empty() || image[0] == '*') continue;
      record_.Set(0, image, recno);
      Expand(1);
    }
    if (r_.sort_) EmitSorted();
  }

 private:
  struct Match {
    uint32_t recno = 0;
    std::string image;
    std::string key;  // the table's own sort key
  };

  void Expand(size_t i) {
    if (i == n_) return Emit();
    const size_t found = Find(i);
    if (found == 0) {
      record_.Set(i, blanks_[i], 0);
      return Expand(i + 1);
    }
    for (size_t m = 0; m < found; ++m) {
      record_.Set(i, matches_[i][m].image, matches_[i][m].recno);
      Expand(i + 1);
    }
  }

  // Fills matches_[i] with the rows of table i that join the current row
  // of its parent (one unless it scans); returns how many.
  size_t Find(size_t i) {
    const Joined& j = r_.tables_[i];
    if (record_.RecNo(j.parent) == 0) return 0;
    std::vector<Match>& out = matches_[i];
    const std::string key = SeekText(j.master_expr->Evaluate(record_), j.key_length, j.text_key);
    const bool first_only = !j.scan && !j.sort;
    // Entries are read a bounded number at a time, so that a first match
    // does not list a whole run of equal keys.
    HoldIndex(i);
    j.table->MatchingRecords(key, first_only ? 64 : r_.limits_.rows + 1, recnos_);
    size_t found = 0;
    for (const uint32_t recno : recnos_) {
      Count(visited_, r_.limits_.rows);
      const std::string_view image = readers_[i].Record(recno);
      if (image.empty() || image[0] == '*') continue;
      record_.Set(i, image, recno);
      if (j.query && !j.query->EvaluateBool(record_)) continue;
      if (out.size() <= found) out.emplace_back();
      Match& m = out[found++];
      m.recno = recno;
      m.image.assign(image);
      if (j.sort) j.sort->EvaluateKey(record_, m.key);
      if (first_only) break;
    }
    if (first_only && found == 0 && recnos_.size() == 64) {
      // Every one of the first entries was dropped: look through all.
      j.table->MatchingRecords(key, r_.limits_.rows + 1, recnos_);
      for (size_t at = 64; at < recnos_.size() && found == 0; ++at) {
        Count(visited_, r_.limits_.rows);
        const std::string_view image = readers_[i].Record(recnos_[at]);
        if (image.empty() || image[0] == '*') continue;
        record_.Set(i, image, recnos_[at]);
        if (j.query && !j.query->EvaluateBool(record_)) continue;
        if (out.empty()) out.emplace_back();
        out[0].recno = recnos_[at];
        out[0].image.assign(image);
        found = 1;
      }
    }
    if (j.sort && found > 1) {
      std::stable_sort(out.begin(), out.begin() + std::ptrdiff_t(found),
                       [](const Match& a, const Match& b) { return a.key < b.key; });
    }
    return j.scan ? found : std::min<size_t>(found, 1);
  }

  // Seeks run under one shared index lock, given up now and then so that
  // writers of other programs get their turn.
  void HoldIndex(size_t i) {
    Table& t = *r_.tables_[i].table;
    if (seeks_[i]++ % kSeeksPerHold == 0) t.ReleaseIndexRead();
    t.HoldIndexRead();
  }
  static constexpr uint64_t kSeeksPerHold = 2048;

  void Emit() {
    Count(visited_, r_.limits_.rows);
    if (r_.query_ && !r_.query_->EvaluateBool(record_)) return;
    if (++kept_ * n_ > r_.limits_.cells)
      throw Exception("Результат запроса слишком велик: больше " + std::to_string(r_.limits_.cells / n_) +
                      " строк. Уточните условия запроса");
    const std::vector<uint32_t>& recnos = record_.recnos();
    if (!r_.sort_) {
      capture_(record_, payload_);
      return row_(recnos.data(), payload_);
    }
    stored_.insert(stored_.end(), recnos.begin(), recnos.end());
    r_.sort_->EvaluateKey(record_, scratch_);
    keys_.Add(scratch_);
    capture_(record_, scratch_);
    payloads_.Add(scratch_);
  }

  void EmitSorted() {
    std::vector<uint32_t> order(keys_.size());
    std::iota(order.begin(), order.end(), uint32_t{0});
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return keys_[a] < keys_[b]; });
    keys_ = {};
    for (const uint32_t row : order) row_(&stored_[size_t(row) * n_], payloads_[row]);
  }

  static void Count(uint64_t& counter, uint64_t limit) {
    if (++counter > limit)
      throw Exception("Запрос просматривает больше " + std::to_string(limit) +
                      " строк связанных таблиц. Уточните условия запроса");
  }

  const Relation& r_;
  const Capture& capture_;
  const Row& row_;
  const size_t n_;
  RelationRecord record_;
  std::vector<BlockReader> readers_;
  std::vector<std::vector<Match>> matches_;
  std::vector<uint32_t> recnos_;
  std::vector<uint64_t> seeks_;
  std::vector<std::string> blanks_;
  uint64_t visited_ = 0;
  uint64_t kept_ = 0;
  std::string payload_;
  std::string scratch_;
  std::vector<uint32_t> stored_;  // rows kept for the sort, n_ numbers each
  Texts keys_;
  Texts payloads_;
};

Relation::Relation(Table& master, std::string alias) {
  Joined j;
  j.table = &master;
  j.alias = std::move(alias);
  tables_.push_back(std::move(j));
}

Relation::~Relation() = default;

void Relation::SetParameters(std::function<std::optional<ExprValue>(std::string_view)> parameters) {
  parameters_ = std::move(parameters);
}

std::optional<int> Relation::Join(int parent, Table& table, std::string alias, std::string_view tag,
                                  std::string_view master_expr, bool scan) {
  if (parent < 0 || size_t(parent) >= tables_.size()) return std::nullopt;
  if (!table.SelectTag(tag) || !table.TagKey()) return std::nullopt;
  Joined j;
  j.table = &table;
  j.alias = std::move(alias);
  j.parent = parent;
  j.scan = scan;
  j.master_expr = Compile(master_expr, parent);
  j.text_key = table.TagKey()->type() == ExprType::Character;
  j.key_length = table.TagKey()->KeyLength();
  tables_.push_back(std::move(j));
  return static_cast<int>(tables_.size() - 1);
}

void Relation::SetTableQuery(int table, std::string_view expression) {
  auto e = Compile(expression, table);
  if (e->type() != ExprType::Logical)
    throw ExprError("Условие \"" + std::string(expression) + "\" должно быть логическим выражением");
  tables_.at(size_t(table)).query = std::move(e);
}

void Relation::SetTableSort(int table, std::string_view expression) {
  tables_.at(size_t(table)).sort = Compile(expression, table);
}

void Relation::SetQuery(std::string_view expression) {
  auto e = Compile(expression, 0);
  if (e->type() != ExprType::Logical)
    throw ExprError("Условие \"" + std::string(expression) + "\" должно быть логическим выражением");
  query_ = std::move(e);
}

void Relation::SetSort(std::string_view expression) { sort_ = Compile(expression, 0); }

std::unique_ptr<Expression> Relation::Compile(std::string_view source, int home) const {
  return Expression::Compile(source, Schema(*this, home));
}

int Relation::FindAlias(std::string_view alias) const {
  for (size_t i = 0; i < tables_.size(); ++i)
    if (SameText(tables_[i].alias, alias)) return static_cast<int>(i);
  return -1;
}

void Relation::Run(const Capture& capture, const Row& row) { Walk(*this, capture, row).Run(); }

void Relation::Load(const uint32_t* recnos, RelationRecord& record, std::vector<std::string>& buffers) const {
  const size_t n = tables_.size();
  record.Resize(n);
  buffers.resize(n);
  for (size_t i = 0; i < n; ++i) {
    Table& t = *tables_[i].table;
    uint32_t recno = recnos[i];
    if (recno != 0) {
      t.Go(recno);
      if (t.Eof() || t.RecNo() != recno) recno = 0;
    }
    if (recno != 0)
      buffers[i] = t.record();
    else
      buffers[i].assign(t.record_width(), ' ');
    record.Set(i, buffers[i], recno);
  }
}

}  // namespace ks::engine
