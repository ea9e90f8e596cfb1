// Relations: a master table with tables joined to it through index tags.
//
// A relation walks the master's live records in natural order. For each,
// every joined table is positioned by seeking the value of its master
// expression, evaluated on its parent's row, on one of its tags (a shorter
// key matches as a prefix). A joined table takes its first matching row, or
// with `scan` every matching row gives a relation row of its own; a parent
// row without a match stays, the table having no row (its fields read as
// blanks, its record number is 0). A joined table's own query drops its rows
// before they join and its sort orders its matching rows. The master's query
// is tested on the joined row, so it may name joined fields (`G->PRICE`);
// the master's sort orders the relation rows (stable).
//
// Every expression is compiled once, against all tables of the relation:
// bare names are fields of the expression's home table (the master for the
// master's query and sort and for calculated columns, the parent for a
// master expression, the joined table for its own query and sort), and
// `ALIAS->FIELD` names a field of any table by its alias. Parameters
// (`:NAME`) come from the parameter source given to the relation.
//
// The relation only reads. The tables stay owned by the caller and must
// outlive the relation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/engine/expr.h"
#include "storage/engine/table.h"

namespace ks::engine {

// The records of one relation row, for expressions: one source per table
// of the relation (0 the master), a table without a row reads as blanks.
class RelationRecord final : public IExprRecord {
 public:
  std::string_view Record(int source) const override { return images_[static_cast<size_t>(source)]; }
  uint32_t RecNo(int source) const override { return recnos_[static_cast<size_t>(source)]; }

  void Resize(size_t tables) {
    images_.resize(tables);
    recnos_.resize(tables, 0);
  }
  void Set(size_t table, std::string_view image, uint32_t recno) {
    images_[table] = image;
    recnos_[table] = recno;
  }
  const std::vector<uint32_t>& recnos() const { return recnos_; }

 private:
  std::vector<std::string_view> images_;
  std::vector<uint32_t> recnos_;
};

// Bounds of one run; past one the run fails with a Russian message.
struct RelationLimits {
  uint64_t rows = 5'000'000;    // relation rows visited (before the master's query)
  uint64_t cells = 25'000'000;  // relation rows kept times tables
};

class Relation {
 public:
  // The master table under its alias (compared without case).
  Relation(Table& master, std::string alias);
  ~Relation();
  Relation(const Relation&) = delete;
  Relation& operator=(const Relation&) = delete;

  // Parameters of every expression compiled after this call.
  void SetParameters(std::function<std::optional<ExprValue>(std::string_view)> parameters);
  void SetLimits(RelationLimits limits) { limits_ = limits; }

  // Joins `table` under table `parent` (0 the master, else an index Join
  // returned); its rows are found by seeking the value of `master_expr`
  // on `tag`. Returns the new table's index, or nothing when the table has
  // no such tag. Throws ExprError when the expression does not compile.
  std::optional<int> Join(int parent, Table& table, std::string alias, std::string_view tag,
                          std::string_view master_expr, bool scan);
  // A joined table's own filter and order of its matching rows.
  void SetTableQuery(int table, std::string_view expression);
  void SetTableSort(int table, std::string_view expression);
  // The master's filter (on the joined row) and the order of the rows.
  void SetQuery(std::string_view expression);
  void SetSort(std::string_view expression);

  // Compiles an expression over the relation whose bare names are fields
  // of table `home` (0 the master).
  std::unique_ptr<Expression> Compile(std::string_view source, int home = 0) const;
  // The table of an alias (compared without case; the first in join
  // order), or -1.
  int FindAlias(std::string_view alias) const;

  size_t TableCount() const { return tables_.size(); }
  Table& table(size_t index) const { return *tables_[index].table; }
  const std::string& alias(size_t index) const { return tables_[index].alias; }
  int parent(size_t index) const { return tables_[index].parent; }

  // Runs the relation. For each relation row kept, `capture` reads what
  // the caller needs of its records (valid during the call only) into a
  // payload; then `row` gets the row's record numbers (one per table, 0
  // for no row) and its payload, in the relation's order. With a sort the
  // payloads wait for the order, so no record is read twice. The records
  // are those the tables held when the run began. Throws on a limit, an
  // engine failure or whatever the callbacks throw.
  using Capture = std::function<void(const RelationRecord& record, std::string& payload)>;
  using Row = std::function<void(const uint32_t* recnos, std::string_view payload)>;
  void Run(const Capture& capture, const Row& row);

  // Reads the given record numbers (one per table; 0, or a number past the
  // table's end, gives no row) into `record`, for expressions over a stored
  // row. The images stay valid until the next call with the same buffers.
  void Load(const uint32_t* recnos, RelationRecord& record, std::vector<std::string>& buffers) const;

 private:
  struct Joined {
    Table* table = nullptr;
    std::string alias;
    int parent = -1;  // -1 for the master
    bool scan = false;
    std::unique_ptr<Expression> master_expr;  // home: the parent
    std::unique_ptr<Expression> query;        // home: the table itself
    std::unique_ptr<Expression> sort;
    int key_length = 0;  // of the tag, for character keys
    bool text_key = true;
  };
  class Schema;
  class Walk;

  std::vector<Joined> tables_;
  std::function<std::optional<ExprValue>(std::string_view)> parameters_;
  std::unique_ptr<Expression> query_;
  std::unique_ptr<Expression> sort_;
  RelationLimits limits_;
};

}  // namespace ks::engine
