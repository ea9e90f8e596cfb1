/*
 * Runs a relation query described by bracketed tags and keeps its result as rows of record
 * numbers. Open clears old state, then the Builder turns the parsed tags into tables_, columns_
 * and sums_, checking limits as it goes. OpenTables opens a cursor per table, joins each to its
 * parent in an engine::Relation and compiles every column. Execute runs the relation: a capture
 * step packs each record's group text and sum values into a payload, and a row step merges
 * consecutive records with equal group text while keeping running totals per sum. LoadRow then
 * serves one row at a time, deciphering listed fields into plain_, and the field and Locate
 * methods read from it.
 */
#include "storage/cbrelate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "base/codepage.h"
#include "base/date.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "base/rucase.h"
#include "base/textlines.h"
#include "storage/sqlparser.h"

namespace ks {
namespace fs = std::filesystem;

namespace {

// Decimals that FindField reports for numeric calculated columns and for sums.
constexpr int kColumnDecimals = 6;
constexpr size_t kNumberWidth = 19;  // 12 for the integer part, a point and 6 decimals
// Scale of the fixed-point sums: 12.5 is kept as 12'500'000 millionths.
constexpr int64_t kMillion = 1'000'000;

// ASCII letters only, and the underscore counts as a letter, so ":_X" starts a parameter while a
// Cyrillic letter after a colon does not.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Letters, digits and underscores, not starting with a digit.
bool IsIdentifier(const std::string& name) {
  // "" and "1A" are rejected, "A1" and "_A" are accepted.
  if (name.empty() || IsDigit(name[0])) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return IsLetter(c) || IsDigit(c); });
}

// A colon followed by a name: a parameter.
bool HasParameter(const std::string& text) {
  // Unlike ForEachParameter this ignores quotes, so a quoted ":X" still counts; NoParameter relies
  // on that to refuse parameters in names.
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == ':' && IsLetter(text[i + 1])) return true;
  return false;
}

// Calls `name` for each colon followed by a name outside quotes.
void ForEachParameter(const std::string& text, const std::function<void(std::string)>& name) {
  // Holds the opening quote while inside a quoted run; only the same character closes it, so a '
  // inside "..." is plain text.
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      continue;
    }
    // A letter must follow the colon, so "::", ":1" and ":=" are not parameters.
    if (c != ':' || i + 1 >= text.size() || !IsLetter(text[i + 1])) continue;
    size_t end = i + 1;
    while (end < text.size() && (IsLetter(text[end]) || IsDigit(text[end]))) ++end;
    name(text.substr(i + 1, end - i - 1));
    // Resumes at the last character of the name; the loop's ++i then lands just after it.
    i = end - 1;
  }
}

// Lines joined with "\n" and no trailing newline; the same text feeds the parameter list and the
// length check.
std::string QueryText(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  return text;
}

// An absent parameter and an empty one both give "", so callers cannot tell them apart.
std::string ParamOf(const TSQLTag& tag, std::string_view name) {
  const TSQLParam* p = tag.Find(name);
  return p ? p->value : std::string();
}
std::string UpperValue(const TSQLTag& tag, std::string_view name) { return RuUpper(ParamOf(tag, name)); }

// Every join that cannot be found, opened or joined ends here, replacing the underlying error with
// one message naming the table.
[[noreturn]] void JoinFailure(const std::string& table) {
  throw EDatabaseError("Ошибка создания запроса (" + table + ")");
}

// A number with six decimals, correctly rounded (as "%.6f" writes it).
std::string SixDecimals(double v) {
  // Room for the fixed form of the largest double (over 300 digits) plus six decimals; a
  // conversion error falls back to zero.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.000000");
}

// A number as a float field of 19 characters with 6 decimals; nothing when
// it does not fit.
std::optional<std::string> NumberText(double v) {
  // 12.5 gives "12.500000" (9 characters), padded on the left with 10 spaces to 19.
  std::string text = SixDecimals(v);
  // 1e13 gives "10000000000000.000000" (21 characters), so nothing is returned.
  if (text.size() > kNumberWidth) return std::nullopt;
  return std::string(kNumberWidth - text.size(), ' ') + text;
}

// The exact millionths of a number written with six decimals.
int64_t Millionths(double v) {
  // Reads the digits of the six-decimal text rather than scaling the double, so the count matches
  // the written number exactly: -3.25 gives "-3.250000", digits 3250000, negated to -3250000.
  const std::string text = SixDecimals(v);
  const bool negative = text[0] == '-';
  int64_t m = 0;
  for (size_t i = negative ? 1 : 0; i < text.size(); ++i)
    if (IsDigit(text[i])) m = m * 10 + (text[i] - '0');
  return negative ? -m : m;
}

// Millionths as a float field of 19 characters; nothing when too wide.
std::optional<std::string> MillionthsText(int64_t m) {
  const bool negative = m < 0;
  // Subtracting in unsigned arithmetic gives the magnitude even for the most negative value
  // without signed overflow.
  const uint64_t u = negative ? 0 - uint64_t(m) : uint64_t(m);
  const std::string whole = (negative ? "-" : "") + std::to_string(u / kMillion);
  // The whole part with its sign may take at most 12 characters; 1'234'567 millionths gives "1",
  // then ".234567", padded to 19.
  if (whole.size() > kNumberWidth - 7) return std::nullopt;
  char frac[8];
  // Zero-padded to six digits: 5 millionths gives "000005".
  std::snprintf(frac, sizeof frac, "%06llu", static_cast<unsigned long long>(u % kMillion));
  return std::string(kNumberWidth - 7 - whole.size(), ' ') + whole + "." + frac;
}

// A field's value compared with a sought value as the table layer's Locate
// compares them: typed, a value that does not convert never matches.
bool SameFieldValue(const Value& v, const TRelateField& f, const Value& want, const LocateOptions& o,
                    bool partial) {
  // Table fields keep their dataset type; a calculated column or sum of type N is compared as a
  // float whatever its decimals.
  const FieldType type = f.kind == TRelateField::TableField || f.type != 'N' ? DatasetType(f.type, f.decimals)
                                                                             : FieldType::Float;
  const bool text = type == FieldType::String || type == FieldType::Memo;
  auto blank = [&] { return v.IsNull() || (v.type() == ValueType::String && v.AsString().empty()); };
  // An empty sought value matches blank or null fields, and with partial on a text field it
  // matches every value as an empty prefix.
  if (want.IsNullOrEmpty()) return (partial && text) || blank();
  // Past this point the sought value is not empty, so a null field cannot match.
  if (v.IsNull()) return false;
  try {
    switch (type) {
      case FieldType::String:
      case FieldType::Memo: {
        // Trailing spaces are dropped on both sides, so a padded "ABC   " equals "ABC".
        std::string sought = TrimRight(want.AsString());
        // Field text is CP1251 bytes, so the sought text is converted first; text that does not
        // convert never matches.
        if (!TryUtf8ToCp1251(sought)) return false;
        std::string s = TrimRight(v.AsString());
        if (o.case_insensitive) {
          sought = RuUpper(sought);
          s = RuUpper(s);
        }
        // Partial compares a prefix ("AB" matches "ABC"); otherwise the trimmed texts must be
        // equal.
        return partial ? s.compare(0, sought.size(), sought) == 0 : s == sought;
      }
      case FieldType::Integer:
      case FieldType::Float: {
        const double t = want.AsFloat();
        // Tolerance is 1e-9 of the sought magnitude, never below 1e-9 absolute: seeking 1000
        // accepts values within 1e-6.
        return std::fabs(v.AsFloat() - t) <= 1e-9 * std::max(1.0, std::fabs(t));
      }
      // Only whole days are compared; the time fraction is dropped.
      case FieldType::Date: return std::floor(v.AsDate()) == std::floor(want.AsDate());
      case FieldType::Boolean: return v.AsBool() == want.AsBool();
      // Binary fields never match any sought value.
      case FieldType::Blob: return false;
    }
  } catch (const EConvertError&) {
    return false;
  }
  return false;
}

// The text of a value as a column shows it (CP1251): C as it is, D as
// YYYYMMDD, L as T or F, N as a float field of 19 characters, blank when
// the value is no finite number.
std::string RawText(const engine::ExprValue& v, const std::string& column) {
  switch (v.type) {
    case engine::ExprType::Character: return v.text;
    // A date with no value shows as 8 spaces.
    case engine::ExprType::Date: return v.date ? DateToYMD(*v.date) : std::string(8, ' ');
    case engine::ExprType::Logical: return v.logical ? "T" : "F";
    case engine::ExprType::Numeric: {
      // NaN or infinity shows as 19 blanks and raises no error.
      if (!std::isfinite(v.number)) return std::string(kNumberWidth, ' ');
      if (std::optional<std::string> t = NumberText(v.number)) return *t;
      // A finite value too wide for 19 characters is an error naming the column.
      throw EDatabaseError("Значение столбца «" + column + "» не помещается в " +
                           std::to_string(kNumberWidth) + " знаков");
    }
  }
  return {};
}

// Parts of a row's payload: a length and the bytes.
void PutPart(std::string& payload, std::string_view part) {
  // The length is stored as four raw bytes in host order; TakePart reads it back the same way
  // within one run.
  const uint32_t size = static_cast<uint32_t>(part.size());
  payload.append(reinterpret_cast<const char*>(&size), sizeof size);
  payload.append(part);
}
std::string_view TakePart(std::string_view& payload) {
  uint32_t size = 0;
  // memcpy reads the length without an aligned load; the payload must start with a length written
  // by PutPart.
  std::memcpy(&size, payload.data(), sizeof size);
  const std::string_view part = payload.substr(sizeof size, size);
  // Moves past the length and the bytes so the next call reads the following part.
  payload.remove_prefix(sizeof size + size);
  return part;
}

// The limit on millionths that still fit 19 characters.
constexpr int64_t kMaxTotal = 999'999'999'999'999'999;  // 12 digits before the point
// -99'999'999'999.999999 written as "-99999999999.999999", also 19 characters.
constexpr int64_t kMinTotal = -99'999'999'999'999'999;  // a minus and 11 digits

// Maps a compiled expression's type to the column letter; anything else falls back to C.
char ColumnType(engine::ExprType type) {
  switch (type) {
    case engine::ExprType::Character: return 'C';
    case engine::ExprType::Date: return 'D';
    case engine::ExprType::Logical: return 'L';
    case engine::ExprType::Numeric: return 'N';
  }
  return 'C';
}

// Width of a column by type; C columns get 255.
int ColumnWidth(char type) {
  switch (type) {
    case 'D': return 8;
    case 'L': return 1;
    case 'N': return int(kNumberWidth);
    default: return 255;
  }
}

// A parameter's value for the expression compiler.
std::optional<engine::ExprValue> ParameterValue(const TCBParams::Param& p) {
  engine::ExprValue v;
  switch (p.value.type()) {
    case ValueType::Null:
    // A null or empty value gives nothing: the parameter counts as having no value.
    case ValueType::Empty: return std::nullopt;
    case ValueType::Boolean:
      v.type = engine::ExprType::Logical;
      v.logical = p.value.AsBool();
      return v;
    case ValueType::Integer:
    case ValueType::Float:
      v.type = engine::ExprType::Numeric;
      v.number = p.value.AsFloat();
      // A numeric value that is NaN or infinite is refused with the parameter's name.
      if (!std::isfinite(v.number)) throw Exception("Значение параметра «" + p.name + "» не является числом");
      return v;
    case ValueType::Date:
      v.type = engine::ExprType::Date;
      // Dates go to the compiler as whole days; the time part is truncated.
      v.date = static_cast<int>(std::floor(p.value.AsDate()));
      return v;
    case ValueType::String: {
      // The compiler works on CP1251 text, so a character with no CP1251 form is an error naming
      // the parameter.
      std::optional<std::string> bytes = TryUtf8ToCp1251(p.value.AsString());
      if (!bytes)
        throw Exception("Значение параметра «" + p.name +
                        "» содержит символ, которого нет в кодировке Windows-1251");
      v.type = engine::ExprType::Character;
      v.text = std::move(*bytes);
      return v;
    }
  }
  return std::nullopt;
}

}  // namespace

// --- TCBParams -----------------------------------------------------------------

void TCBParams::Rebuild(const std::string& text) {
  // A fresh list, so names no longer in the text drop out.
  std::vector<Param> next;
  ForEachParameter(text, [&](std::string name) {
    // Repeats compared without case keep the first spelling: ":Id ... :ID" gives one parameter
    // "Id".
    for (const Param& p : next)
      if (SameText(p.name, name)) return;
    // items_ is still the old list here, so a surviving name keeps its value; a new name starts as
    // Null.
    const Param* old = Find(name);
    next.push_back({std::move(name), old ? old->value : ks::Value()});
  });
  items_ = std::move(next);
}

TCBParams::Param* TCBParams::Find(const std::string& name) {
  for (Param& p : items_)
    if (SameText(p.name, name)) return &p;
  return nullptr;
}

const TCBParams::Param* TCBParams::Find(const std::string& name) const {
  // Reuses the non-const lookup, which only reads the list.
  return const_cast<TCBParams*>(this)->Find(name);
}

// Only names already found in the query text can be set; others return false and are not added.
bool TCBParams::Set(const std::string& name, ks::Value value) {
  Param* p = Find(name);
  if (!p) return false;
  p->value = std::move(value);
  return true;
}

// --- Reading the tags ---------------------------------------------------------------

// Turns the tags into the tables, columns, sums and grouping of a query,
// checking names and limits before anything is opened.
class TCBRelate::Builder {
 public:
  // Writes straight into the query's members; Open calls it once, after Close has emptied them.
  Builder(TCBRelate& q) : q_(q) {}

  void Read(const std::vector<TSQLItem>& items) {
    // Only tags count toward the limit; other parsed items are skipped.
    size_t tags = 0;
    for (const TSQLItem& item : items) {
      const TSQLTag* tag = std::get_if<TSQLTag>(&item);
      if (!tag) continue;
      if (++tags > q_.limits.tags)
        throw EDatabaseError("В тексте запроса больше " + std::to_string(q_.limits.tags) + " тегов");
      Read(*tag);
    }
    // After all tags are read, the join tree is flattened into the query's tables.
    Order();
  }

 private:
  // A node of the join tree: its table and the joins_ positions of its children.
  struct Join {
    Table table;
    std::vector<size_t> children;
  };

  void Read(const TSQLTag& tag) {
    // Tag names are compared exactly; unknown tags are ignored.
    if (tag.name == "MASTER") return Master(tag);
    if (tag.name == "JOIN") return AddJoin(tag);
    if (tag.name == "ADDFORMULA") return AddFormula(tag);
    if (tag.name == "ADDSUM") return AddSum(tag);
    // A later GROUPBY replaces an earlier one.
    if (tag.name == "GROUPBY") q_.group_by_ = ParamOf(tag, "EXPR");
  }

  // Names must be known before any parameter has a value, so a parameter in any of the listed
  // settings is an error quoting it.
  static void NoParameter(const TSQLTag& tag, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names)
      if (const TSQLParam* p = tag.Find(name); p && HasParameter(p->value))
        throw EDatabaseError("Параметр нельзя указывать вместо имени таблицы, тега или связи: " + p->text);
  }

  void Master(const TSQLTag& tag) {
    NoParameter(tag, {"NAME", "TABLE"});
    // joins_[0] always exists and is the master; a second MASTER tag overwrites only the settings
    // it gives.
    Table& m = joins_[0].table;
    if (tag.Find("NAME")) m.name = UpperValue(tag, "NAME");
    if (tag.Find("TABLE")) m.table = UpperValue(tag, "TABLE");
    if (tag.Find("QUERY")) q_.master_query_ = ParamOf(tag, "QUERY");
    if (tag.Find("SORT")) q_.master_sort_ = ParamOf(tag, "SORT");
    // Only the exact text "1" turns full names on.
    if (tag.Find("FULLNAME")) q_.full_names_ = ParamOf(tag, "FULLNAME") == "1";
  }

  void AddJoin(const TSQLTag& tag) {
    NoParameter(tag, {"NAME", "MASTER", "TABLE", "INDEXNAME", "TYPE"});
    Table j;
    j.name = UpperValue(tag, "NAME");
    j.master = UpperValue(tag, "MASTER");
    j.table = UpperValue(tag, "TABLE");
    j.master_field = ParamOf(tag, "MASTERFIELD");
    j.index_name = ParamOf(tag, "INDEXNAME");
    j.query = ParamOf(tag, "QUERY");
    j.sort = ParamOf(tag, "SORT");
    // TYPE is upper-cased first, so "scan" also selects a scan.
    j.scan = UpperValue(tag, "TYPE") == "SCAN";
    // A join's NAME must be an identifier; the master's NAME is not checked.
    if (!IsIdentifier(j.name)) throw EDatabaseError("''" + j.name + "'' is not a valid component name");
    // The parent must already be read, so a join can name the master or an earlier join but never
    // a later one.
    const std::optional<size_t> parent = FindTable(j.master);
    if (!parent) JoinFailure(j.table);  // a master that names no table
    // Duplicates are checked only among the parent's children, so one alias may repeat under
    // different parents; FindTable then returns the first in tree order.
    for (size_t child : joins_[*parent].children)
      if (joins_[child].table.name == j.name)
        throw EDatabaseError("A component named " + j.name + " already exists");
    // joins_ includes the master and the check runs before adding, so with joins = 64 the 64th
    // join passes and the 65th fails.
    if (joins_.size() > q_.limits.joins)
      throw EDatabaseError("В запросе больше " + std::to_string(q_.limits.joins) + " связанных таблиц");
    // The master has depth 0 and its direct joins 1; with depth = 16 a join 17 levels down fails.
    j.depth = joins_[*parent].table.depth + 1;
    if (j.depth > q_.limits.depth)
      throw EDatabaseError("Связи в запросе вложены глубже " + std::to_string(q_.limits.depth) + " уровней");
    joins_.push_back({std::move(j), {}});
    joins_[*parent].children.push_back(joins_.size() - 1);
  }

  // The first table of that name, from the master down through the tree.
  std::optional<size_t> FindTable(const std::string& name) const {
    std::optional<size_t> found;
    Walk(0, [&](size_t i) {
      // Walk visits every node; !found keeps the first match in pre-order.
      if (!found && MasterName(i) == name) found = i;
    });
    return found;
  }

  std::string MasterName(size_t i) const {
    const Table& t = joins_[i].table;
    // A master without NAME is known by its file stem: TABLE "DATA/DOC.DBF" gives "DOC".
    if (i != 0 || !t.name.empty()) return t.name;
    return RuUpper(fs::path(t.table).stem().string());
  }

  template <class F>
  void Walk(size_t i, F&& visit) const {
    visit(i);
    for (size_t child : joins_[i].children) Walk(child, visit);
  }

  void AddFormula(const TSQLTag& tag) {
    const std::string expr = ParamOf(tag, "EXPR");
    if (expr.empty()) return;
    // C and 255 hold until OpenTables compiles the expression and sets the real type and width; a
    // formula without EXPR adds nothing.
    q_.columns_.push_back({UpperValue(tag, "NAME"), expr, 'C', 255});
  }

  // A sum's value and group are calculated columns of its name followed by
  // CALC and GROUP; their literals stay as written.
  void AddSum(const TSQLTag& tag) {
    const std::string name = UpperValue(tag, "NAME");
    const std::string calc = ParamOf(tag, "CALCEXPR");
    const std::string group = ParamOf(tag, "GROUPEXPR");
    // A sum without a name or a value expression is skipped without error.
    if (name.empty() || calc.empty()) return;
    SumDef s;
    s.name = name;
    // Positions rather than pointers, since columns_ keeps growing.
    s.calc = int(q_.columns_.size());
    // NAME=TOTAL gives columns TOTALCALC and TOTALGROUP, which FindField finds like any other
    // column.
    q_.columns_.push_back({name + "CALC", calc, 'C', 255});
    if (!group.empty()) {
      s.group = int(q_.columns_.size());
      q_.columns_.push_back({name + "GROUP", group, 'C', 255});
    }
    q_.sums_.push_back(s);
    q_.sum_names_.push_back(name);
  }

  // The master, then the joined tables in tree order, each knowing its
  // parent's place.
  void Order() {
    // place maps a joins_ position to its tables_ position.
    std::vector<int> place(joins_.size(), -1);
    Walk(0, [&](size_t i) {
      place[i] = int(q_.tables_.size());
      // The tables are moved out; the children lists stay intact for the second walk.
      q_.tables_.push_back(std::move(joins_[i].table));
    });
    Walk(0, [&](size_t i) {
      // The second walk sets each child's parent by position; the master keeps -1.
      for (size_t child : joins_[i].children) q_.tables_[size_t(place[child])].parent = place[i];
    });
    // The master's alias falls back to its file stem when no NAME was given.
    if (q_.tables_[0].name.empty()) q_.tables_[0].name = MasterName(0);
  }

  TCBRelate& q_;

 public:
  // Starts with one node, the master, before any tag is read.
  std::vector<Join> joins_ = std::vector<Join>(1);
};

// --- TCBRelate ----------------------------------------------------------------------

TCBRelate::TCBRelate(TCBDataBase* database) : database_(database) {}

// Closing first also detaches the cursors' close callbacks.
TCBRelate::~TCBRelate() { Close(); }

void TCBRelate::SetDataBase(TCBDataBase* database) {
  // Changing the database of an open query is refused.
  if (active_) throw EDatabaseError("This property cannot be changed while the DataSet is Active.");
  database_ = database;
}

void TCBRelate::SetSQL(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  // Every change of text rebuilds the parameters, keeping the values of names still present.
  params_.Rebuild(QueryText(lines_));
}

void TCBRelate::SetText(const std::string& text) { SetSQL(SplitLines(text)); }

// Drops only the result and leaves the tables and cursors; a cursor's BeforeClose calls this, so
// closing any table deactivates the query.
void TCBRelate::DropResult() {
  active_ = false;
  relation_.reset();
  columns_.clear();
  column_exprs_.clear();
  sums_.clear();
  sum_names_.clear();
  rows_.clear();
  totals_.clear();
  row_ = 0;
  at_first_ = at_end_ = false;
  raw_.clear();
  plain_.clear();
}

void TCBRelate::Close() {
  DropResult();
  // Detaches the callbacks so cursors closing later do not call back into this query.
  for (Table& t : tables_)
    if (t.cursor) t.cursor->BeforeClose = nullptr;
  tables_.clear();
  master_query_.clear();
  master_sort_.clear();
  group_by_.clear();
  full_names_ = false;
}

void TCBRelate::Open() {
  // Opening an open query does nothing; running it again needs Close first.
  if (active_) return;
  // Starts from an empty state, whatever a previous Open left.
  Close();
  try {
    const std::string text = QueryText(lines_);
    // The limit counts characters through CharCount, not bytes.
    if (CharCount(text) > limits.text_chars)
      throw EDatabaseError("Текст запроса длиннее " + std::to_string(limits.text_chars) + " знаков");
    if (!database_) throw EDatabaseError("Missing DatabaseName property");
    // Parsing and every builder check happen before any table is opened.
    Builder(*this).Read(TSQLParser::Parse(lines_));
    OpenTables();
    Execute();
    active_ = true;
    // The query becomes active on row 0.
    First();
  } catch (...) {
    // Any failure releases the cursors and partial results, then passes the same exception on.
    Close();
    throw;
  }
}

// Opens the master and the joined tables and builds the engine relation
// with every expression compiled.
void TCBRelate::OpenTables() {
  Table& master = tables_[0];
  // The master's TABLE is required; its NAME is optional.
  if (master.table.empty()) throw EDatabaseError("В запросе не указана главная таблица (MASTER TABLE=...)");
  auto open = [&](Table& t) {
    // "DOC" opens "DOC.DBF"; a name with an extension is used as given.
    const std::string file = fs::path(t.table).has_extension() ? t.table : t.table + ".DBF";
    t.cursor = std::make_unique<TCBDataSet>(database_, t.name);
    t.cursor->SetTableName(file);
    t.cursor->Open();
    // Closing any table of the query closes the query.
    t.cursor->BeforeClose = [this](TCBDataSet&) { DropResult(); };
    // LoadRow binary-searches this list of field names, so it has to be sorted.
    t.enciphered = database_->EncryptedFieldsOf(file);
  };
  open(master);
  // The relation is built on the master's table under the master's alias.
  relation_ = std::make_unique<engine::Relation>(*master.cursor->table(), master.name);
  relation_->SetLimits(limits.relation);
  // The relation asks for parameters by name; an unknown name or one without a value gives
  // nothing.
  relation_->SetParameters([this](std::string_view name) -> std::optional<engine::ExprValue> {
    const TCBParams::Param* p = params_.Find(std::string(name));
    return p ? ParameterValue(*p) : std::nullopt;
  });
  // Tables are in tree order, so each parent is joined before its children; t.parent is the
  // parent's position in tables_.
  for (size_t i = 1; i < tables_.size(); ++i) {
    Table& t = tables_[i];
    try {
      open(t);
    } catch (const EcbException&) {
      JoinFailure(t.table);
    } catch (const EDatabaseError&) {
      JoinFailure(t.table);
    }
    const std::optional<int> index =
        relation_->Join(t.parent, *t.cursor->table(), t.name, t.index_name, t.master_field, t.scan);
    // A join the relation refuses also fails with the table's name.
    if (!index) JoinFailure(t.table);
    if (!t.query.empty()) relation_->SetTableQuery(*index, t.query);
    if (!t.sort.empty()) relation_->SetTableSort(*index, t.sort);
  }
  if (!master_query_.empty()) relation_->SetQuery(master_query_);
  if (!master_sort_.empty()) {
    try {
      relation_->SetSort(master_sort_);
    } catch (const engine::ExprError& e) {
      // The engine's message is appended after a fixed prefix naming the sort.
      throw EDatabaseError("relate4SortSet(" + master_sort_ + ") fail\n" + e.what());
    }
  }
  for (Column& c : columns_) {
    try {
      column_exprs_.push_back(relation_->Compile(c.expression));
    } catch (const engine::ExprError& e) {
      throw EDatabaseError("TCBCalcField.Activate expr4parse(" + c.expression + ") fail\n" + e.what());
    }
    // Type and width now follow the compiled expression: a numeric formula becomes N with width
    // 19.
    c.type = ColumnType(column_exprs_.back()->type());
    c.width = ColumnWidth(c.type);
  }
}

// Runs the relation: rows merged by the grouping, sums written per row.
void TCBRelate::Execute() {
  // The grouping is compiled before any record is read, so its errors surface first.
  std::unique_ptr<engine::Expression> group;
  if (!group_by_.empty()) {
    try {
      group = relation_->Compile(group_by_);
    } catch (const engine::ExprError& e) {
      throw EDatabaseError("Ошибка в выражении группировки GROUPBY: " + std::string(e.what()));
    }
  }
  const size_t sums = sums_.size();
  // Per sum: the total in millionths, the group text of the current run and the first result row
  // of that run.
  struct Running {
    int64_t total = 0;
    std::string group;
    size_t first = 0;
  };
  std::vector<Running> running(sums);
  std::string last_group;
  size_t count = 0;
  // Stores the total in rows [from, to); its width is checked only when the range is not empty.
  auto write = [&](size_t s, size_t from, size_t to) {  // rows [from, to)
    const int64_t total = running[s].total;
    if (from < to && !MillionthsText(total))
      throw EDatabaseError("Итог «" + sums_[s].name + "» не помещается в " + std::to_string(kNumberWidth) +
                           " знаков");
    for (size_t r = from; r < to; ++r) totals_[r * sums + s] = total;
  };
  // What a row needs of its records: the group text, then each sum's
  // value (in millionths) and group text.
  const auto capture = [&](const engine::RelationRecord& rec, std::string& payload) {
    payload.clear();
    if (group) PutPart(payload, RawText(group->Evaluate(rec), "GROUPBY"));
    for (const SumDef& def : sums_) {
      const engine::ExprValue v = column_exprs_[size_t(def.calc)]->Evaluate(rec);
      // A text result is parsed leniently as a number after conversion to UTF-8.
      const double number =
          v.type == engine::ExprType::Numeric ? v.number : LenientNumber(Cp1251ToUtf8(v.text));
      if (!std::isfinite(number))
        throw EDatabaseError("Сумма «" + def.name + "»: значение выражения «" +
                             columns_[size_t(def.calc)].expression +
                             "» не является конечным числом (деление на ноль?)");
      // Keeping each value below 1e12 keeps its millionths within 18 digits, so Millionths cannot
      // overflow.
      if (std::fabs(number) >= 1e12)
        throw EDatabaseError("Итог «" + def.name + "» не помещается в " + std::to_string(kNumberWidth) +
                             " знаков");
      const int64_t value = Millionths(number);
      payload.append(reinterpret_cast<const char*>(&value), sizeof value);
      PutPart(payload, def.group >= 0 ? ColumnRaw(def.group, rec) : std::string());
    }
  };
  // Called per record in relation order with one record number per table and that record's
  // payload.
  const auto row = [&](const uint32_t* recnos, std::string_view payload) {
    // The first record always opens a result row.
    bool opens = count == 0;
    if (group) {
      const std::string_view text = TakePart(payload);
      // A row opens when the group text differs from the previous record's, so only consecutive
      // equal texts merge; without GROUPBY each record is its own row.
      if (!opens && text != last_group) opens = true;
      last_group.assign(text);
    } else {
      opens = true;
    }
    if (opens) {
      // The opening record's numbers represent the row; its totals start at zero until written.
      rows_.insert(rows_.end(), recnos, recnos + tables_.size());
      totals_.resize(totals_.size() + sums, 0);
      ++count;
    }
    // The result row this record belongs to.
    const size_t current = count - 1;
    for (size_t s = 0; s < sums; ++s) {
      int64_t value = 0;
      std::memcpy(&value, payload.data(), sizeof value);
      payload.remove_prefix(sizeof value);
      const std::string_view g = TakePart(payload);
      Running& run = running[s];
      // The very first record starts every sum's run.
      if (count == 1 && opens) {
        run = {value, std::string(g), 0};
      } else if (g != run.group) {
        // Every row carries the total of the group that opened it.
        if (opens) {
          write(s, run.first, current);
          run.first = current;
        } else {
          write(s, run.first, current + 1);
          run.first = current + 1;
        }
        // The new run starts with this record's value.
        run.total = value;
        run.group.assign(g);
      } else if (__builtin_add_overflow(run.total, value, &run.total) || run.total > kMaxTotal ||
                 run.total < kMinTotal) {
        throw EDatabaseError("Итог «" + sums_[s].name + "» не помещается в " + std::to_string(kNumberWidth) +
                             " знаков");
      }
    }
  };
  relation_->Run(capture, row);
  // Each sum's last run is written through the final row.
  for (size_t s = 0; s < sums; ++s) write(s, running[s].first, count);
}

// --- Rows ------------------------------------------------------------------------------

int TCBRelate::RowCount() const {
  // rows_ holds TableCount() numbers per row.
  return tables_.empty() ? 0 : static_cast<int>(rows_.size() / tables_.size());
}

void TCBRelate::LoadRow() {
  if (!active_ || RowCount() == 0) return;
  // Loads the current row's records into record_ and their raw images into raw_.
  relation_->Load(&rows_[size_t(row_) * tables_.size()], record_, raw_);
  // plain_ starts as a copy; only listed fields are deciphered in it, and raw_ stays as read.
  plain_ = raw_;
  for (size_t i = 0; i < tables_.size(); ++i) {
    const Table& t = tables_[i];
    // Skips tables with no enciphered fields, an unencrypted database or no record on this row
    // (number 0).
    if (t.enciphered.empty() || !database_->Encrypted() || record_.RecNo(int(i)) == 0) continue;
    // One cipher state per table image, used over its fields in field order.
    auto state = database_->cipher()->NewState();
    for (const engine::DbfField& f : TableFields(int(i))) {
      // Memo fields are skipped here; MemoText deciphers them when read.
      if (f.type == 'M' || !std::binary_search(t.enciphered.begin(), t.enciphered.end(), f.name)) continue;
      state->Decipher(plain_[i].data() + f.offset, size_t(f.width));
    }
  }
}

void TCBRelate::First() {
  row_ = 0;
  LoadRow();
  at_first_ = true;
  // An empty result is at once at the start and at the end.
  at_end_ = RowCount() == 0;
}

void TCBRelate::Last() {
  // On an empty result the row stays 0.
  row_ = std::max(0, RowCount() - 1);
  LoadRow();
  at_end_ = true;
  // AtFirst is set only when the result is empty.
  at_first_ = RowCount() == 0;
}

void TCBRelate::Next() {
  // On the last row Next keeps the row and only sets the end flag.
  if (row_ + 1 >= RowCount()) {
    at_end_ = true;
    return;
  }
  ++row_;
  LoadRow();
  at_first_ = at_end_ = false;
}

void TCBRelate::Prior() {
  if (row_ <= 0) {
    at_first_ = true;
    return;
  }
  --row_;
  LoadRow();
  at_first_ = at_end_ = false;
}

void TCBRelate::GoToRow(int row) {
  // An out-of-range row is ignored and the current row and flags stay.
  if (row < 0 || row >= RowCount()) return;
  row_ = row;
  LoadRow();
  at_first_ = at_end_ = false;
}

// --- Fields ------------------------------------------------------------------------------

const std::vector<engine::DbfField>& TCBRelate::TableFields(int table) const {
  return tables_.at(size_t(table)).cursor->table()->fields();
}

std::optional<TRelateField> TCBRelate::FindField(const std::string& name) const {
  if (!active_) return std::nullopt;
  // Looks for a field of one table by name, without case.
  auto table_field = [&](int table, const std::string& field) -> std::optional<TRelateField> {
    const auto& fields = TableFields(table);
    for (size_t i = 0; i < fields.size(); ++i)
      if (SameText(fields[i].name, field))
        return TRelateField{TRelateField::TableField, table,           int(i),
                            fields[i].type,           fields[i].width, fields[i].decimals};
    return std::nullopt;
  };
  if (const size_t arrow = name.find("->"); arrow != std::string::npos) {
    // The alias is trimmed and upper-cased, the field name trimmed: "d -> price" finds D's PRICE.
    const std::string alias = RuUpper(Trim(name.substr(0, arrow)));
    for (size_t t = 0; t < tables_.size(); ++t)
      if (tables_[t].name == alias) return table_field(int(t), Trim(name.substr(arrow + 2)));
    return std::nullopt;
  }
  // A plain name tries master fields first, then columns, then sums, so a column named like a
  // master field is hidden.
  if (auto f = table_field(0, name)) return f;
  for (size_t c = 0; c < columns_.size(); ++c)
    if (SameText(columns_[c].name, name))
      return TRelateField{TRelateField::Calc,
                          0,
                          int(c),
                          columns_[c].type,
                          columns_[c].width,
                          columns_[c].type == 'N' ? kColumnDecimals : 0};
  for (size_t s = 0; s < sum_names_.size(); ++s)
    if (SameText(sum_names_[s], name))
      return TRelateField{TRelateField::Sum, 0, int(s), 'N', int(kNumberWidth), kColumnDecimals};
  return std::nullopt;
}

void TCBRelate::RequireRow() const {
  // Raised for a closed query or an empty result.
  if (!active_ || RowCount() == 0) throw EDatabaseError("No Records");
}

std::string TCBRelate::ColumnRaw(int column) const { return ColumnRaw(column, record_); }

std::string TCBRelate::ColumnRaw(int column, const engine::RelationRecord& rec) const {
  return RawText(column_exprs_[size_t(column)]->Evaluate(rec), columns_[size_t(column)].name);
}

std::string TCBRelate::TotalText(int sum) const {
  // A total too wide for 19 characters shows as 19 asterisks.
  return MillionthsText(totals_[size_t(row_) * sums_.size() + size_t(sum)])
      .value_or(std::string(kNumberWidth, '*'));
}

std::string TCBRelate::MemoText(const TRelateField& field) const {
  const uint32_t recno = record_.RecNo(field.table);
  // No record in this table on the current row gives empty text.
  if (recno == 0) return {};
  engine::Table& t = *tables_[size_t(field.table)].cursor->table();
  // Moves that table's own cursor to the record to read its memo.
  t.Go(recno);
  std::string bytes = t.MemoBytes(field.index);
  if (database_->Encrypted() && !bytes.empty())
    database_->cipher()->NewState()->Decipher(bytes.data(), bytes.size());
  return Cp866MemoToUtf8(bytes);
}

Value TCBRelate::FieldValue(const TRelateField& field) const {
  RequireRow();
  switch (field.kind) {
    case TRelateField::TableField: {
      // M, B and G fields all read as memo text.
      if (field.type == 'M' || field.type == 'B' || field.type == 'G') return ks::Value(MemoText(field));
      const engine::DbfField& f = TableFields(field.table)[size_t(field.index)];
      // Reads from the deciphered image at the field's offset and width.
      return ReadFieldText(
          std::string_view(plain_[size_t(field.table)]).substr(size_t(f.offset), size_t(f.width)), f.type,
          f.decimals);
    }
    case TRelateField::Calc: return ReadFieldText(ColumnRaw(field.index), field.type, field.decimals);
    case TRelateField::Sum: return ReadFieldText(TotalText(field.index), 'N', kColumnDecimals);
  }
  return {};
}

std::string TCBRelate::FieldText(const std::string& name) const {
  RequireRow();
  const std::optional<TRelateField> f = FindField(name);
  // A plain name must resolve to a master field; columns and sums are refused here.
  const bool plain = name.find("->") == std::string::npos;
  if (!f || f->kind != TRelateField::TableField || (plain && f->table != 0))
    throw EDatabaseError("Field: " + name + " not found.");
  const ks::Value v = FieldValue(*f);
  // Null reads as empty text and logicals as T or F.
  if (v.IsNull()) return {};
  if (v.type() == ValueType::Boolean) return v.AsBool() ? "T" : "F";
  return v.AsString();
}

std::string TCBRelate::ColumnText(int column) const {
  RequireRow();
  return Cp1251ToUtf8(ColumnRaw(column));
}

// --- Locate ------------------------------------------------------------------------------

bool TCBRelate::Locate(const std::string& key_fields, const std::vector<ks::Value>& values,
                       LocateOptions options, LocateFrom from) {
  if (!active_ || RowCount() == 0) return false;
  std::vector<std::string> names;
  // Empty parts are dropped: "A;;B" gives A and B.
  for (const std::string& part : SplitText(key_fields, ";"))
    if (std::string name = Trim(part); !name.empty()) names.push_back(std::move(name));
  if (names.empty() || names.size() != values.size())
    throw EDatabaseError("Locate: число полей и значений не совпадает");
  std::vector<TRelateField> fields;
  for (const std::string& name : names) {
    const std::optional<TRelateField> f = FindField(name);
    if (!f) throw EDatabaseError("Field: " + name + " not found.");
    fields.push_back(*f);
  }
  auto matches = [&] {
    for (size_t i = 0; i < fields.size(); ++i)
      if (!SameFieldValue(FieldValue(fields[i]), fields[i], values[i], options,
                          options.partial && i + 1 == fields.size()))
        return false;
    return true;
  };
  const int start = row_;
  // Next starts after the current row, Prior before it, Start at row 0.
  int row = from == LocateFrom::Start ? 0 : from == LocateFrom::Next ? row_ + 1 : row_ - 1;
  const int step = from == LocateFrom::Prior ? -1 : 1;
  for (; row >= 0 && row < RowCount(); row += step) {
    // Each candidate row is loaded so FieldValue reads it.
    GoToRow(row);
    if (matches()) return true;
  }
  // On a miss the starting row is loaded again.
  GoToRow(start);
  return false;
}

}  // namespace ks
