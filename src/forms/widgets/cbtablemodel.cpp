#include "forms/widgets/cbtablemodel.h"

#include <QBrush>
#include <QDate>

#include <algorithm>

#include "base/date.h"
#include "base/errors.h"
#include "base/rucase.h"

namespace ks {
namespace {

// Rows read together when the view needs one that is not cached: the view
// asks for its rows one after another, so one move of the dataset serves a
// screenful.
constexpr int kReadAhead = 32;

const QColor kWarningColor(Qt::red);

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

namespace {

// The columns of stored fields (and isLocked), by field index.
class TFieldColumns : public IColumnProvider {
 public:
  TFieldColumns(TCBDataSet& dataset, const std::vector<std::string>& names) {
    if (names.empty()) {
      for (int i = 0; i < dataset.FieldCount(); ++i) Add(dataset.Field(i));
    } else {
      for (const std::string& name : names) Add(dataset.FieldByName(name));
    }
  }
  int ColumnCount() const override { return static_cast<int>(fields_.size()); }
  QString Title(int column) const override { return fields_[size_t(column)].title; }
  Qt::Alignment Alignment(int column) const override { return fields_[size_t(column)].alignment; }
  QVariant Value(int column, TCBDataSet& row) const override {
    return ToVariant(row.Field(fields_[size_t(column)].index).AsValue());
  }

 private:
  struct Column {
    int index;
    QString title;
    Qt::Alignment alignment;
  };
  void Add(const TCBField& f) {
    const bool number = f.DataType() == FieldType::Integer || f.DataType() == FieldType::Float;
    fields_.push_back({f.Index(), QString::fromStdString(f.FieldName()),
                       (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter});
  }
  std::vector<Column> fields_;
};

}  // namespace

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
    : TCBTableModel(dataset, std::make_unique<TFieldColumns>(dataset, columns), cache_rows, parent) {}

TCBTableModel::TCBTableModel(TCBDataSet& dataset, std::unique_ptr<IColumnProvider> columns, int cache_rows,
                             QObject* parent)
    : QAbstractTableModel(parent),
      dataset_(dataset),
      columns_(std::move(columns)),
      capacity_(std::max(cache_rows, kReadAhead)) {
  Fetch(kFetchRows);
}

TCBTableModel::~TCBTableModel() = default;

bool TCBTableModel::Browsing() const { return dataset_.Active() && dataset_.State() == DataSetState::Browse; }

int TCBTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(recnos_.size());
}

int TCBTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_->ColumnCount();
}

QVariant TCBTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  if (role == Qt::TextAlignmentRole) return static_cast<int>(columns_->Alignment(index.column()));
  if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ForegroundRole &&
      role != Qt::ToolTipRole)
    return {};
  const Row* row = CachedRow(index.row());
  if (!row) row = LoadRow(index.row());
  if (!row) return {};
  const Cell& cell = (*row)[size_t(index.column())];
  switch (role) {
    case Qt::ForegroundRole: return cell.warning.isEmpty() ? QVariant() : QVariant(QBrush(kWarningColor));
    case Qt::ToolTipRole: return cell.warning.isEmpty() ? QVariant() : QVariant(cell.warning);
    default: return cell.value;
  }
}

QVariant TCBTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  if (orientation == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
  if (section < 0 || section >= columnCount()) return {};
  // The tooltip gives the whole title, however narrow the column.
  if (role == Qt::ToolTipRole && CanSortBy(section))
    return columns_->Title(section) +
           QStringLiteral("\nЩелчок по заголовку упорядочивает строки по этому столбцу");
  return columns_->Title(section);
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

void TCBTableModel::FetchRows(int rows) {
  while (!complete_ && rowCount() < rows) {
    const int before = rowCount();
    Fetch(std::max(kFetchRows, rows - before));
    if (rowCount() == before) break;  // the dataset is busy
  }
}

void TCBTableModel::Refresh() {
  beginResetModel();
  recnos_.clear();
  row_of_.clear();
  cache_.clear();
  by_row_.clear();
  complete_ = false;
  endResetModel();
  Fetch(kFetchRows);
}

void TCBTableModel::RecordChanged(uint32_t recno) {
  if (!recno || !Browsing()) return;
  RecordRemoved(recno);
  // Nothing reached yet: the first fetch will find it.
  if (recnos_.empty() && !complete_) {
    Fetch(kFetchRows);
    return;
  }
  const int at = PlaceOf(recno);
  if (at == kStale) {
    Refresh();
    return;
  }
  if (at >= 0) {
    beginInsertRows({}, at, at);
    recnos_.insert(recnos_.begin() + at, recno);
    Renumber(at);
    endInsertRows();
  }
  DropValues();
}

void TCBTableModel::RecordRemoved(uint32_t recno) {
  const int row = RowOf(recno);
  if (row < 0) return;
  beginRemoveRows({}, row, row);
  recnos_.erase(recnos_.begin() + row);
  row_of_.erase(recno);
  Renumber(row);
  endRemoveRows();
  DropValues();
}

// The row a record takes in the dataset's order: after the row of the
// record before it. kBeyond when it shows beyond the rows reached or not
// at all; kStale when its neighbour is missing from a complete list.
int TCBTableModel::PlaceOf(uint32_t recno) {
  try {
    const Visit visit(dataset_);
    ++records_read_;
    dataset_.SetRecNo(recno);
    if (dataset_.RecNo() != recno) return kBeyond;  // another range or filter
    ++records_read_;
    dataset_.Prior();
    if (dataset_.Bof() || dataset_.RecNo() == recno) return 0;
    const int before = RowOf(dataset_.RecNo());
    if (before >= 0) return before + 1;
    return complete_ ? kStale : kBeyond;
  } catch (const Exception&) {
    return kBeyond;  // a damaged table: the rows reached so far stay
  }
}

void TCBTableModel::Renumber(int from) {
  for (int r = from; r < rowCount(); ++r) row_of_[recnos_[size_t(r)]] = r;
}

// Forgets the values held; the view reads those of the rows it shows.
void TCBTableModel::DropValues() {
  cache_.clear();
  by_row_.clear();
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool TCBTableModel::CanSortBy(int column) const {
  if (column < 0 || column >= columnCount()) return false;
  const std::string tag = columns_->SortTag(column);
  if (tag.empty() || !dataset_.Active()) return false;
  // A range belongs to its tag: another tag would drop it.
  return !dataset_.IsRange() || SameText(tag, dataset_.IndexName());
}

bool TCBTableModel::SortBy(int column) {
  if (!CanSortBy(column) || !Browsing()) return false;
  const std::string tag = columns_->SortTag(column);
  if (!SameText(tag, dataset_.IndexName())) {
    dataset_.SetIndexName(tag);
    Refresh();
  }
  return true;
}

int TCBTableModel::SortColumn() const {
  for (int c = 0; c < columnCount(); ++c) {
    const std::string tag = columns_->SortTag(c);
    if (!tag.empty() && SameText(tag, dataset_.IndexName())) return c;
  }
  return -1;
}

uint32_t TCBTableModel::RecNoAt(int row) const {
  return row >= 0 && row < rowCount() ? recnos_[size_t(row)] : 0;
}

int TCBTableModel::RowOf(uint32_t recno) const {
  const auto it = row_of_.find(recno);
  return it == row_of_.end() ? -1 : it->second;
}

int TCBTableModel::FetchRowOf(uint32_t recno) {
  if (const int row = RowOf(recno); row >= 0 || complete_ || !recno) return row;
  // Only a record the dataset shows is worth reaching for.
  if (!Browsing()) return -1;
  try {
    const Visit visit(dataset_);
    ++records_read_;
    dataset_.SetRecNo(recno);
    if (dataset_.RecNo() != recno) return -1;
  } catch (const Exception&) {
    return -1;
  }
  while (!complete_) {
    const int before = rowCount();
    Fetch(kFetchRows);
    if (const int row = RowOf(recno); row >= 0) return row;
    if (rowCount() == before) break;  // the dataset is busy
  }
  return -1;
}

Value TCBTableModel::FieldValueAt(int row, const std::string& field) const {
  const uint32_t recno = RecNoAt(row);
  if (!recno || !Browsing()) return {};
  try {
    const Visit visit(dataset_);
    ++records_read_;
    dataset_.SetRecNo(recno);
    if (dataset_.RecNo() != recno) return {};
    return dataset_.FieldByName(field).AsValue();
  } catch (const Exception&) {
    return {};
  }
}

// Reads the record numbers of up to max_rows further rows, continuing the
// walk after the last row reached.
void TCBTableModel::Fetch(int max_rows) {
  if (complete_ || !Browsing()) return;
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
      ++records_read_;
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
    for (uint32_t recno : more) {
      row_of_.emplace(recno, static_cast<int>(recnos_.size()));
      recnos_.push_back(recno);
    }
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

// The values of the record the dataset stands on; a value that cannot be
// read (a damaged memo) stays blank.
TCBTableModel::Row TCBTableModel::ReadRow() const {
  Row values(static_cast<size_t>(columnCount()));
  for (int c = 0; c < columnCount(); ++c) {
    try {
      values[size_t(c)] = {columns_->Value(c, dataset_), columns_->Warning(c, dataset_)};
    } catch (const Exception&) {
    }
  }
  return values;
}

// Reads the row and the rows after it that are not cached, following the
// dataset's order; returns the row's values.
const TCBTableModel::Row* TCBTableModel::LoadRow(int row) const {
  if (!Browsing()) return nullptr;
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
      ++records_read_;
      // A record that no longer shows gives a blank row.
      Row values = dataset_.RecNo() == recno ? ReadRow() : Row(static_cast<size_t>(columnCount()));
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
