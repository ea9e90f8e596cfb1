// TCBRelate: a relation query over the tables of a data folder.
//
// The query text is a list of bracketed tags (sqlparser.h):
//   [MASTER NAME=D TABLE=DOC QUERY={...} SORT={...} FULLNAME=1]
//   [JOIN NAME=G MASTER=D TABLE=GOODS MASTERFIELD=UID INDEXNAME=DOCUID QUERY=... SORT=... TYPE=SCAN]
//   [ADDFORMULA NAME=AMOUNT EXPR={G->PRICE*G->FCOUNT}]
//   [ADDSUM NAME=TOTAL CALCEXPR={G->PRICE*G->FCOUNT} GROUPEXPR=D->FIRM]
//   [GROUPBY EXPR=D->FIRM]
// Open runs it through the engine's relation (engine/relation.h) and keeps
// the result as rows of record numbers (one per table: the master, then the
// joined tables in tree order), so the result is a snapshot: rows added
// later appear at the next Open.
//
// Parameters are values, never text: every `:NAME` written outside quotes
// is a parameter (the list is rebuilt when the text changes, values of
// names that stay are kept), and inside an expression it is a typed
// constant of the compiler. A parameter in place of a table, tag or join
// name, or one used without a value, is an error.
//
// Calculated columns and sums are evaluated against the joined row. A
// column's text: C as its text, D as YYYYMMDD, L as T or F, N as a float
// field of 19 characters with 6 decimals (blank when the value is no finite
// number). Sums add each value at six decimals exactly; a sum restarts when
// the text of its group changes and every result row carries the total of
// the group that opened it.
//
// Failures are exceptions: the table layer's own pass unchanged; the query's
// own have the texts of the messages below. A failed Open leaves the query
// closed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/value.h"
#include "storage/cbdataset.h"
#include "storage/engine/relation.h"

namespace ks {

// Named parameters of a query (names compared without case).
class TCBParams {
 public:
  struct Param {
    std::string name;  // as first written
    Value value;       // Null: no value
  };
  // Rebuilds the list from a query text: each colon followed by a name
  // outside quotes, in order of first appearance; values of names that
  // stay are kept.
  void Rebuild(const std::string& text);
  Param* Find(const std::string& name);
  const Param* Find(const std::string& name) const;
  // Sets a parameter's value; false when the text names no such parameter.
  bool Set(const std::string& name, Value value);
  const std::vector<Param>& items() const { return items_; }

 private:
  std::vector<Param> items_;
};

// A field of the result: a field of one of the tables, a calculated column
// or a sum.
struct TRelateField {
  enum Kind { TableField, Calc, Sum } kind = TableField;
  int table = 0;  // TableField: 0 the master, else the joined table's number
  int index = 0;  // the field in its table, the column, the sum
  char type = 'C';
  int width = 0;
  int decimals = 0;
};

// Bounds of a query; past one Open fails with a Russian message.
struct TCBRelateLimits {
  size_t text_chars = 65536;
  size_t tags = 512;
  size_t joins = 64;
  int depth = 16;  // joins under joins
  engine::RelationLimits relation;
};

class TCBRelate {
 public:
  explicit TCBRelate(TCBDataBase* database = nullptr);
  ~TCBRelate();
  TCBRelate(const TCBRelate&) = delete;
  TCBRelate& operator=(const TCBRelate&) = delete;

  TCBDataBase* DataBase() const { return database_; }
  void SetDataBase(TCBDataBase* database);
  const std::vector<std::string>& SQL() const { return lines_; }
  void SetSQL(std::vector<std::string> lines);
  void SetText(const std::string& text);
  TCBParams& Params() { return params_; }
  const TCBParams& Params() const { return params_; }
  TCBRelateLimits limits;

  void Open();
  void Close();
  bool Active() const { return active_; }

  // --- Movement ------------------------------------------------------------
  void First();
  void Last();
  void Next();
  void Prior();
  void GoToRow(int row);
  int RowIndex() const { return row_; }
  int RowCount() const;
  bool AtFirst() const { return at_first_; }
  bool AtEnd() const { return at_end_; }

  // --- The result's structure ---------------------------------------------
  // Tables of the relation: 0 the master, then the joined tables in tree
  // order.
  int TableCount() const { return static_cast<int>(tables_.size()); }
  const std::string& TableAlias(int table) const { return tables_.at(size_t(table)).name; }
  const std::string& TableName(int table) const { return tables_.at(size_t(table)).table; }
  const std::vector<engine::DbfField>& TableFields(int table) const;
  bool FullNames() const { return full_names_; }
  struct Column {
    std::string name;  // upper case
    std::string expression;
    char type = 'C';  // C D L N
    int width = 255;
  };
  const std::vector<Column>& Columns() const { return columns_; }
  const std::vector<std::string>& SumNames() const { return sum_names_; }

  // A field by name: "ALIAS->FIELD" a field of the joined table of that
  // alias (or of the master by its NAME), a plain name a field of the
  // master, else a calculated column, else a sum (compared without case).
  std::optional<TRelateField> FindField(const std::string& name) const;
  // The field's value on the current row (the conversions of the table
  // layer; a table without a row reads as blanks). Memo fields give their
  // text. Throws EDatabaseError "No Records" on an empty result.
  Value FieldValue(const TRelateField& field) const;
  // The field's text on the current row: a plain name is a master field,
  // ALIAS->FIELD a joined table's.
  std::string FieldText(const std::string& name) const;
  // A calculated column's text on the current row (UTF-8).
  std::string ColumnText(int column) const;

  // Finds a row whose fields (";"-separated names as FindField takes
  // them) equal the values, compared as the table layer's Locate compares
  // them. Searches from row 0 forward, from the next row forward or from
  // the previous row backward; on a miss the starting row stays current.
  enum class LocateFrom { Start, Next, Prior };
  bool Locate(const std::string& key_fields, const std::vector<Value>& values, LocateOptions options = {},
              LocateFrom from = LocateFrom::Start);

 private:
  struct Table {
    std::string name;   // alias, upper case
    std::string table;  // file name as given, upper case
    std::string master, master_field, index_name, query, sort;
    bool scan = false;
    int parent = -1;
    int depth = 0;
    std::unique_ptr<TCBDataSet> cursor;
    std::vector<std::string> enciphered;
  };
  struct SumDef {
    std::string name;
    int calc = -1;
    int group = -1;
  };
  class Builder;

  void DropResult();
  void OpenTables();
  void Execute();
  void LoadRow();
  void RequireRow() const;
  std::string ColumnRaw(int column) const;
  std::string ColumnRaw(int column, const engine::RelationRecord& rec) const;
  std::string TotalText(int sum) const;
  std::string MemoText(const TRelateField& field) const;

  TCBDataBase* database_ = nullptr;
  std::vector<std::string> lines_;
  TCBParams params_;
  bool active_ = false;

  std::vector<Table> tables_;  // master first, then tree order
  std::string master_query_, master_sort_, group_by_;
  bool full_names_ = false;
  std::unique_ptr<engine::Relation> relation_;
  std::vector<Column> columns_;
  std::vector<std::unique_ptr<engine::Expression>> column_exprs_;
  std::vector<SumDef> sums_;
  std::vector<std::string> sum_names_;

  std::vector<uint32_t> rows_;   // TableCount() numbers per row
  std::vector<int64_t> totals_;  // sums_.size() per row, in millionths
  int row_ = 0;
  bool at_first_ = false, at_end_ = false;
  engine::RelationRecord record_;  // the current row, raw
  std::vector<std::string> raw_;
  std::vector<std::string> plain_;  // deciphered images
};

}  // namespace ks
