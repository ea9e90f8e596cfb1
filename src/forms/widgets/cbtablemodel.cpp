#include "forms/widgets/cbtablemodel.h"

#include <QDate>

#include <algorithm>

#include "base/date.h"
#include "base/errors.h"

namespace ks {
namespace {

// Rows read together when the view needs one that is not cached: the view
// asks for its rows one after another, so one move of the dataset serves a
// screenful.
constexpr int kReadAhead = 32;

}  // namespace

QVariant ToVariant(const Value& value) {
  switch (value.type()) {
    case ValueType::Null:
    case ValueType::Empty: return {};
    case ValueType::Boolean: return value.AsBool();
    case ValueType::Integer: return static_cast<qlonglong>(value.AsInt());
    case ValueType::Float: return value.AsFloat();
    case ValueType::String: return QString::fromStdString(value.AsString());
    case ValueType::Date: {
      const YMD d = DecodeDate(value.AsDate());
      return QDate(d.year, d.month, d.day);
    }
  }
  return {};
}

// Remembers the dataset's record and goes back to it afterwards.
class TCBTableModel::Visit {
 public:
  explicit Visit(TCBDataSet& ds) : ds_(ds), recno_(ds.RecNo()) {}
  ~Visit() {
    try {
      if (recno_ != 0 && ds_.Active() && ds_.RecNo() != recno_) ds_.SetRecNo(recno_);
    } catch (const Exception&) {
      // The dataset reported its damage to the read that failed.
    }
  }
  Visit(const Visit&) = delete;
  Visit& operator=(const Visit&) = delete;

 private:
  TCBDataSet& ds_;
  uint32_t recno_;
};

TCBTableModel::TCBTableModel(TCBDataSet& dataset, const std::vector<std::string>& columns, int cache_rows,
                             QObject* parent)
    : QAbstractTableModel(parent), dataset_(dataset), capacity_(std::max(cache_rows, kReadAhead)) {
  if (columns.empty()) {
    for (int i = 0; i < dataset_.FieldCount(); ++i) fields_.push_back(i);
  } else {
    for (const std::string& name : columns) fields_.push_back(dataset_.FieldByName(name).Index());
  }
  Fetch(kFetchRows);
}

int TCBTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(recnos_.size());
}

int TCBTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

QVariant TCBTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  if (role == Qt::TextAlignmentRole) {
    const FieldType type = dataset_.Active() ? dataset_.Field(fields_[size_t(index.column())]).DataType()
                                             : FieldType::String;
    const bool number = type == FieldType::Integer || type == FieldType::Float;
    return static_cast<int>(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  const Row* row = CachedRow(index.row());
  if (!row) row = LoadRow(index.row());
  return row ? (*row)[size_t(index.column())] : QVariant();
}

QVariant TCBTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  if (section < 0 || section >= columnCount() || !dataset_.Active()) return {};
  return QString::fromStdString(dataset_.Field(fields_[size_t(section)]).FieldName());
}

bool TCBTableModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !complete_; }

void TCBTableModel::fetchMore(const QModelIndex& parent) {
  if (!parent.isValid()) Fetch(kFetchRows);
}

void TCBTableModel::FetchAll() {
  while (!complete_) {
    const size_t before = recnos_.size();
    Fetch(std::max(kFetchRows, static_cast<int>(before)));
    if (recnos_.size() == before && !complete_) break;  // the dataset is busy
  }
}

void TCBTableModel::Refresh() {
  beginResetModel();
  recnos_.clear();
  cache_.clear();
  by_row_.clear();
  complete_ = false;
  endResetModel();
  Fetch(kFetchRows);
}

uint32_t TCBTableModel::RecNoAt(int row) const {
  return row >= 0 && row < rowCount() ? recnos_[size_t(row)] : 0;
}

int TCBTableModel::RowOf(uint32_t recno) const {
  const auto it = std::find(recnos_.begin(), recnos_.end(), recno);
  return it == recnos_.end() ? -1 : static_cast<int>(it - recnos_.begin());
}

// Reads the record numbers of up to max_rows further rows, continuing the
// walk after the last row reached.
void TCBTableModel::Fetch(int max_rows) {
  if (complete_ || !dataset_.Active() || dataset_.State() != DataSetState::Browse) return;
  std::vector<uint32_t> more;
  bool end = false;
  try {
    const Visit visit(dataset_);
    if (recnos_.empty()) {
      dataset_.First();
      end = dataset_.IsEmpty();
    } else {
      dataset_.SetRecNo(recnos_.back());
      // A last row that no longer shows gives way to its neighbour.
      if (dataset_.RecNo() == recnos_.back()) dataset_.Next();
      end = dataset_.Eof() || dataset_.RecNo() == recnos_.back();
    }
    while (!end && static_cast<int>(more.size()) < max_rows) {
      more.push_back(dataset_.RecNo());
      dataset_.Next();
      end = dataset_.Eof();
    }
  } catch (const Exception&) {
    end = true;  // a damaged table: the rows reached so far stay
  }
  if (!more.empty()) {
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(more.size()) - 1);
    recnos_.insert(recnos_.end(), more.begin(), more.end());
    endInsertRows();
  }
  complete_ = end;
}

const TCBTableModel::Row* TCBTableModel::CachedRow(int row) const {
  const auto it = by_row_.find(row);
  if (it == by_row_.end()) return nullptr;
  cache_.splice(cache_.begin(), cache_, it->second);
  return &it->second->second;
}

// Reads the row and the rows after it that are not cached, following the
// dataset's order; returns the row's values.
const TCBTableModel::Row* TCBTableModel::LoadRow(int row) const {
  if (!dataset_.Active() || dataset_.State() != DataSetState::Browse) return nullptr;
  const int last = std::min(rowCount(), row + kReadAhead);
  try {
    const Visit visit(dataset_);
    for (int r = row; r < last; ++r) {
      if (by_row_.count(r)) break;
      const uint32_t recno = recnos_[size_t(r)];
      // The next row is usually the next record in the order.
      if (r == row || dataset_.Eof()) {
        dataset_.SetRecNo(recno);
      } else {
        dataset_.Next();
        if (dataset_.RecNo() != recno) dataset_.SetRecNo(recno);
      }
      Row values(fields_.size());
      if (dataset_.RecNo() == recno)  // else it no longer shows: blank
        for (size_t c = 0; c < fields_.size(); ++c) {
          try {
            values[c] = ToVariant(dataset_.Field(fields_[c]).AsValue());
          } catch (const Exception&) {
            // A value that cannot be read (a damaged memo) stays blank.
          }
        }
      cache_.emplace_front(r, std::move(values));
      by_row_[r] = cache_.begin();
      while (static_cast<int>(cache_.size()) > capacity_) {
        by_row_.erase(cache_.back().first);
        cache_.pop_back();
      }
    }
  } catch (const Exception&) {
    return nullptr;
  }
  return CachedRow(row);
}

}  // namespace ks
