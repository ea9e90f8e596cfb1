// A table model for the grids: the rows of a dataset in its current order,
// range and filter, one column per field (or per named field).
//
// The model never holds a table. It keeps one record number per row it has
// reached (rows are reached in chunks as the view scrolls down, through
// canFetchMore/fetchMore) and the decoded values of a bounded number of
// rows near the view, dropped least recently used first. To read a row it
// moves the dataset to the row's record and puts the dataset back on the
// record it was on; while the dataset is being edited it shows only the
// rows it has cached. Refresh() starts over after the data, order, range or
// filter changed.
#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "storage/cbdataset.h"

namespace ks {

class TCBTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kDefaultCacheRows = 256;
  static constexpr int kFetchRows = 1024;

  // Columns: the named fields in this order (all fields, isLocked included,
  // when the list is empty). The dataset must outlive the model.
  explicit TCBTableModel(TCBDataSet& dataset, const std::vector<std::string>& columns = {},
                         int cache_rows = kDefaultCacheRows, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  // Reads the record numbers of all remaining rows (for a jump to the end).
  void FetchAll();
  // Forgets every row and reads the first chunk again.
  void Refresh();

  // The record number shown in a row (0 outside the rows reached), and the
  // row showing a record (-1 when it is not among them).
  uint32_t RecNoAt(int row) const;
  int RowOf(uint32_t recno) const;
  // Rows whose values are held (never more than the cache size).
  int CachedRows() const { return static_cast<int>(cache_.size()); }
  int CacheCapacity() const { return capacity_; }

 private:
  using Row = std::vector<QVariant>;

  // Moves the dataset for the length of a read and puts it back.
  class Visit;

  const Row* CachedRow(int row) const;
  const Row* LoadRow(int row) const;
  void Fetch(int max_rows);

  TCBDataSet& dataset_;
  std::vector<int> fields_;    // field index per column
  std::vector<uint32_t> recnos_;
  bool complete_ = false;      // every row has been reached

  int capacity_;
  mutable std::list<std::pair<int, Row>> cache_;  // most recently used first
  mutable std::unordered_map<int, std::list<std::pair<int, Row>>::iterator> by_row_;
};

// The display form of a field value: texts as they are, numbers, Booleans
// and dates as their Qt types, null as an invalid QVariant.
QVariant ToVariant(const Value& value);

}  // namespace ks
