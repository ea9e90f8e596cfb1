#include "forms/dictionaries/dictmodel.h"

#include <QTimer>

#include "storage/cbdataset.h"

namespace ks {

TDictTableModel::TDictTableModel(TCBDataSet& dataset, TdtmFind& find, std::vector<DictColumn> columns,
                                 QObject* parent)
    : QAbstractTableModel(parent), dataset_(dataset), find_(find), columns_(std::move(columns)) {
  Reload();
}

void TDictTableModel::Reload() {
  // Walking the object while a row of it is edited would lose the edit.
  if (dataset_.Active() && dataset_.State() != DataSetState::Browse) {
    if (!reload_pending_) {
      reload_pending_ = true;
      QTimer::singleShot(0, this, [this] {
        reload_pending_ = false;
        Reload();
      });
    }
    return;
  }
  beginResetModel();
  rows_.clear();
  if (dataset_.Active()) {
    const uint32_t here = dataset_.RecNo();
    TCBField* uid = dataset_.FindField("UID");
    for (dataset_.First(); !dataset_.Eof(); dataset_.Next()) {
      Row row;
      row.recno = dataset_.RecNo();
      row.uid = uid ? uid->AsInteger() : 0;
      for (const DictColumn& c : columns_) row.values.push_back(DictColumnValue(c, dataset_, find_));
      rows_.push_back(std::move(row));
    }
    if (here) dataset_.SetRecNo(here);
    else dataset_.First();
  }
  endResetModel();
}

uint32_t TDictTableModel::RecNoAt(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[row].recno : 0;
}

int64_t TDictTableModel::UidAt(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[row].uid : 0;
}

int TDictTableModel::RowOfUid(int64_t uid) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].uid == uid) return static_cast<int>(i);
  return -1;
}

bool TDictTableModel::Position(int row) {
  const uint32_t recno = RecNoAt(row);
  if (!recno || !dataset_.Active()) return false;
  dataset_.SetRecNo(recno);
  return dataset_.RecNo() == recno;
}

int TDictTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TDictTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TDictTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const Value& v = rows_[index.row()].values[index.column()];
  if (role == Qt::DisplayRole)
    return QString::fromStdString(DictColumnText(columns_[index.column()], v));
  if (role == Qt::TextAlignmentRole && v.IsNumber())
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant TDictTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  if (section < 0 || section >= static_cast<int>(columns_.size())) return {};
  return QString::fromUtf8(columns_[section].title);
}

}  // namespace ks
