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

// One run: the master's records, the joined tables' matches level by
// level, the rows kept and (with a sort) their order.
class Relation::Walk {
 public:
  Walk(const Relation& relation, const std::function<void(const RelationRecord&)>& row)
      : r_(relation), row_(row), n_(relation.tables_.size()) {
    record_.Resize(n_);
    matches_.resize(n_);
    for (const Joined& j : r_.tables_) blanks_.push_back(Blank(*j.table));
  }

  void Run() {
    Table& master = *r_.tables_[0].table;
    const uint32_t count = master.RecordCount();
    for (uint32_t recno = 1; recno <= count; ++recno) {
      master.Go(recno);
      if (master.Eof()) break;
      if (master.Deleted()) continue;
      record_.Set(0, master.record(), recno);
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
    Table& t = *j.table;
    std::vector<Match>& out = matches_[i];
    const std::string key = SeekText(j.master_expr->Evaluate(record_), j.key_length, j.text_key);
    const bool first_only = !j.scan && !j.sort;
    size_t found = 0;
    for (SeekResult s = t.Seek(key); s == kSeekFound; s = t.SeekNext(key)) {
      Count(visited_, r_.limits_.rows);
      if (t.Deleted()) continue;
      record_.Set(i, t.record(), t.RecNo());
      if (j.query && !j.query->EvaluateBool(record_)) continue;
      if (out.size() <= found) out.emplace_back();
      Match& m = out[found++];
      m.recno = t.RecNo();
      m.image = t.record();
      if (j.sort) j.sort->EvaluateKey(record_, m.key);
      if (first_only) break;
    }
    if (j.sort && found > 1) {
      std::stable_sort(out.begin(), out.begin() + std::ptrdiff_t(found),
                       [](const Match& a, const Match& b) { return a.key < b.key; });
    }
    return j.scan ? found : std::min<size_t>(found, 1);
  }

  void Emit() {
    Count(visited_, r_.limits_.rows);
    if (r_.query_ && !r_.query_->EvaluateBool(record_)) return;
    if (++kept_ * n_ > r_.limits_.cells)
      throw Exception("Результат запроса слишком велик: больше " + std::to_string(r_.limits_.cells / n_) +
                      " строк. Уточните условия запроса");
    if (!r_.sort_) return row_(record_);
    const std::vector<uint32_t>& recnos = record_.recnos();
    stored_.insert(stored_.end(), recnos.begin(), recnos.end());
    keys_.push_back(r_.sort_->EvaluateKey(record_));
  }

  void EmitSorted() {
    std::vector<size_t> order(keys_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys_[a] < keys_[b]; });
    std::vector<std::string> buffers;
    for (const size_t row : order) {
      r_.Load(&stored_[row * n_], record_, buffers);
      row_(record_);
    }
  }

  static void Count(uint64_t& counter, uint64_t limit) {
    if (++counter > limit)
      throw Exception("Запрос просматривает больше " + std::to_string(limit) +
                      " строк связанных таблиц. Уточните условия запроса");
  }

  const Relation& r_;
  const std::function<void(const RelationRecord&)>& row_;
  const size_t n_;
  RelationRecord record_;
  std::vector<std::vector<Match>> matches_;
  std::vector<std::string> blanks_;
  uint64_t visited_ = 0;
  uint64_t kept_ = 0;
  std::vector<uint32_t> stored_;  // rows kept for the sort, n_ numbers each
  std::vector<std::string> keys_;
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

void Relation::Run(const std::function<void(const RelationRecord&)>& row) { Walk(*this, row).Run(); }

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
