// Datasets a report walks: the master data of the caller, the user
// datasets, the memory table of the report queries, dictionary lists.
// Tables of the database plug in through the same interface.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/value.h"

namespace ks::report {

class IReportDataset {
 public:
  virtual ~IReportDataset() = default;
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual bool Eof() const = 0;
  // Field names compare without regard to case.
  virtual bool HasField(std::string_view name) const = 0;
  // The field of the current record; throws ks::Exception for a name the
  // dataset does not have. At the end of the data every field is Null.
  virtual Value Field(std::string_view name) const = 0;
};

// An in-memory table: named columns, rows of values.
class MemoryDataset : public IReportDataset {
 public:
  MemoryDataset() = default;
  explicit MemoryDataset(std::vector<std::string> columns);

  // Adds a column (Null in every existing row); returns its index. A
  // column of the same name (without case) is refused.
  size_t AddColumn(std::string_view name);
  const std::vector<std::string>& Columns() const { return columns_; }
  // Index of a column, or -1.
  int ColumnIndex(std::string_view name) const;

  // Appends a row; missing trailing values are Null, extra ones refused.
  void Append(std::vector<Value> row);
  size_t RowCount() const { return rows_.size(); }
  const Value& At(size_t row, size_t column) const { return rows_.at(row).at(column); }
  void Set(size_t row, std::string_view column, Value value);
  // Removes every row and column.
  void Clear();
  void ClearRows() {
    rows_.clear();
    pos_ = 0;
  }

  void First() override { pos_ = 0; }
  void Next() override {
    if (pos_ < rows_.size()) ++pos_;
  }
  bool Eof() const override { return pos_ >= rows_.size(); }
  bool HasField(std::string_view name) const override { return ColumnIndex(name) >= 0; }
  Value Field(std::string_view name) const override;
  size_t Position() const { return pos_; }

 private:
  size_t RequireColumn(std::string_view name) const;

  std::vector<std::string> columns_;
  std::unordered_map<std::string, size_t> index_;  // RuUpper(name) -> column
  std::vector<std::vector<Value>> rows_;
  size_t pos_ = 0;
};

// The message for a field a dataset does not have.
std::string FieldNotFoundMessage(std::string_view field, std::string_view dataset = {});

}  // namespace ks::report
