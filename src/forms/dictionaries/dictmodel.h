// TDictTableModel: the rows of a dictionary table object as a Qt table
// model, with the dictionary's columns (calculated ones included).
//
// The rows are read in the object's order and kept until Reload; each
// keeps its record number, so that commands put the object back on the
// row the user chose.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "base/value.h"
#include "dictionaries/dictgrid.h"

namespace ks {

class TCBDataSet;
class TdtmFind;

class TDictTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  TDictTableModel(TCBDataSet& dataset, TdtmFind& find, std::vector<DictColumn> columns,
                  QObject* parent = nullptr);

  // Reads the rows again (later, when the object is being edited).
  void Reload();

  TCBDataSet& dataset() const { return dataset_; }
  const std::vector<DictColumn>& columns() const { return columns_; }
  uint32_t RecNoAt(int row) const;
  int64_t UidAt(int row) const;
  int RowOfUid(int64_t uid) const;
  // Puts the object on the record of a row (false when it is gone).
  bool Position(int row);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Row {
    uint32_t recno = 0;
    int64_t uid = 0;
    std::vector<Value> values;
  };
  TCBDataSet& dataset_;
  TdtmFind& find_;
  std::vector<DictColumn> columns_;
  std::vector<Row> rows_;
  bool reload_pending_ = false;
};

}  // namespace ks
