// The grid model: the rows of a dataset in its current order, range and
// filter, one column per field (or per named field) or per column of a
// column provider (values computed from the row, such as the names of
// referenced rows).
//
// The model never holds a table. It keeps one record number per row it has
// reached (rows are reached in chunks as the view scrolls down, through
// canFetchMore/fetchMore) and the values of a bounded number of rows near
// the view, dropped least recently used first; a provider's values are
// computed only for those rows. To read a row it moves the dataset to the
// row's record and puts the dataset back on the record it was on; while the
// dataset is being edited it shows only the rows it has cached.
//
// After a change: Refresh() starts over (the data, order, range or filter
// changed as a whole); RecordChanged() and RecordRemoved() move one record
// to its place in the order, or out, reading only that record and its
// neighbour, so that the rows in view are read again and the rest are not.
#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "storage/cbdataset.h"

namespace ks {

// What a grid's columns are: a column's title and alignment, its value on
// the row the dataset stands on (the model asks only for rows the view
// reaches), a warning about that value (the cell is drawn red and the
// warning is its tooltip), and the tag that orders the rows by it.
class IColumnProvider {
 public:
  virtual ~IColumnProvider() = default;
  virtual int ColumnCount() const = 0;
  virtual QString Title(int column) const = 0;
  virtual Qt::Alignment Alignment(int column) const = 0;
  virtual QVariant Value(int column, TCBDataSet& row) const = 0;
  virtual QString Warning(int /*column*/, TCBDataSet& /*row*/) const { return {}; }
  // Empty when no tag orders the rows by this column.
  virtual std::string SortTag(int /*column*/) const { return {}; }
};

class TCBTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kDefaultCacheRows = 256;
  static constexpr int kFetchRows = 1024;

  // Columns: the named fields in this order (all fields, isLocked included,
  // when the list is empty). The dataset must outlive the model.
  explicit TCBTableModel(TCBDataSet& dataset, const std::vector<std::string>& columns = {},
                         int cache_rows = kDefaultCacheRows, QObject* parent = nullptr);
  // Columns: those of the provider.
  TCBTableModel(TCBDataSet& dataset, std::unique_ptr<IColumnProvider> columns,
                int cache_rows = kDefaultCacheRows, QObject* parent = nullptr);
  ~TCBTableModel() override;

  TCBDataSet& dataset() const { return dataset_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  // Reads the record numbers of all remaining rows (for a jump to the end).
  void FetchAll();
  // Reaches rows until there are `rows` of them or none are left.
  void FetchRows(int rows);
  // Every row has been reached: rowCount() is the number of rows.
  bool Complete() const { return complete_; }
  // Forgets every row and reads the first chunk again.
  void Refresh();
  // One record was added or changed: it leaves its row and takes its place
  // in the order (when that place is among the rows reached), and the
  // values of the rows are read again as the view shows them.
  void RecordChanged(uint32_t recno);
  // One record was deleted: its row goes.
  void RecordRemoved(uint32_t recno);

  // Sorting by a column: possible when its tag exists; SortBy() puts the
  // dataset on that tag and starts over. SortColumn() is the column the
  // dataset's current tag orders by (-1 for none).
  bool CanSortBy(int column) const;
  bool SortBy(int column);
  int SortColumn() const;

  // The record number shown in a row (0 outside the rows reached), and the
  // row showing a record (-1 when it is not among them).
  uint32_t RecNoAt(int row) const;
  int RowOf(uint32_t recno) const;
  // The row showing a record, reaching further rows until it comes; -1
  // when the dataset does not show the record (another range or filter).
  int FetchRowOf(uint32_t recno);
  // A field's value on a row (Null outside the rows reached, or while the
  // dataset is being edited).
  Value FieldValueAt(int row, const std::string& field) const;

  // Rows whose values are held (never more than the cache size).
  int CachedRows() const { return static_cast<int>(cache_.size()); }
  int CacheCapacity() const { return capacity_; }
  // How many times the model has read a record of the dataset: each row
  // reached and each row whose values it read.
  int64_t RecordsRead() const { return records_read_; }

 private:
  // PlaceOf() for a record whose place is not among the rows reached, and
  // for a list that no longer follows the order.
  static constexpr int kBeyond = -1;
  static constexpr int kStale = -2;

  struct Cell {
    QVariant value;
    QString warning;
  };
  using Row = std::vector<Cell>;

  // Moves the dataset for the length of a read and puts it back.
  class Visit;

  const Row* CachedRow(int row) const;
  const Row* LoadRow(int row) const;
  Row ReadRow() const;
  void Fetch(int max_rows);
  bool Browsing() const;
  int PlaceOf(uint32_t recno);
  void DropValues();
  void Renumber(int from);

  TCBDataSet& dataset_;
  std::unique_ptr<IColumnProvider> columns_;
  std::vector<uint32_t> recnos_;
  std::unordered_map<uint32_t, int> row_of_;  // record number -> row
  bool complete_ = false;                     // every row has been reached

  int capacity_;
  mutable std::list<std::pair<int, Row>> cache_;  // most recently used first
  mutable std::unordered_map<int, std::list<std::pair<int, Row>>::iterator> by_row_;
  mutable int64_t records_read_ = 0;
};

// The display form of a field value: texts as they are, numbers, Booleans
// and dates as their Qt types, null as an invalid QVariant.
QVariant ToVariant(const Value& value);

}  // namespace ks
