/*
 * Keeps an in-memory table whose columns are found by their RuUpper form, so lookups ignore case;
 * index_ maps that key to the column's position in columns_ and in every row. AddColumn widens
 * existing rows and Append pads short rows, so each row always has one value per column. Field
 * reads the row at the cursor pos_.
 */
#include "printing/report/dataset.h"

#include "base/errors.h"
#include "base/rucase.h"

namespace ks::report {

std::string FieldNotFoundMessage(std::string_view field, std::string_view dataset) {
  std::string text = "Поле \"" + std::string(field) + "\" не найдено";
  if (!dataset.empty()) text += " в наборе данных \"" + std::string(dataset) + "\"";
  return text;
}

MemoryDataset::MemoryDataset(std::vector<std::string> columns) {
  for (const std::string& c : columns) AddColumn(c);
}

size_t MemoryDataset::AddColumn(std::string_view name) {
  std::string key = RuUpper(name);
  // The duplicate check uses the upper-cased key, so "Sum" and "SUM" clash; the message quotes the
  // name as the caller gave it.
  if (index_.count(key)) throw Exception("Поле \"" + std::string(name) + "\" уже существует");
  const size_t index = columns_.size();
  columns_.emplace_back(name);
  index_.emplace(std::move(key), index);
  for (auto& row : rows_) row.emplace_back();
  return index;
}

int MemoryDataset::ColumnIndex(std::string_view name) const {
  auto it = index_.find(RuUpper(name));
  return it == index_.end() ? -1 : static_cast<int>(it->second);
}

size_t MemoryDataset::RequireColumn(std::string_view name) const {
  const int index = ColumnIndex(name);
  if (index < 0) throw Exception(FieldNotFoundMessage(name));
  return static_cast<size_t>(index);
}

void MemoryDataset::Append(std::vector<Value> row) {
  if (row.size() > columns_.size()) throw Exception("Строка длиннее списка полей набора данных");
  row.resize(columns_.size());
  rows_.push_back(std::move(row));
}

void MemoryDataset::Set(size_t row, std::string_view column, Value value) {
  rows_.at(row).at(RequireColumn(column)) = std::move(value);
}

void MemoryDataset::Clear() {
  columns_.clear();
  index_.clear();
  rows_.clear();
  pos_ = 0;
}

Value MemoryDataset::Field(std::string_view name) const {
  const size_t column = RequireColumn(name);
  // The name is checked first, so a misspelt field throws even on an empty table or past the last
  // row, while a known field there reads as Null.
  if (pos_ >= rows_.size()) return Value();
  return rows_[pos_][column];
}

}  // namespace ks::report
