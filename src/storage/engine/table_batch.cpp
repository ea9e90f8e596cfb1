#include "storage/engine/table_batch.h"

#include <algorithm>

#include "storage/engine/table.h"
#include "storage/engine/table_parts.h"

namespace ks::engine {

TableBatch::TableBatch(std::vector<Table*> tables, BatchSlice slice) : slice_(slice) {
  for (Table* t : tables)
    if (t && t->has_index() && !t->read_only() && !t->batch_ &&
        std::find(tables_.begin(), tables_.end(), t) == tables_.end())
      tables_.push_back(t);
  // One order of taking locks in every program: by file name.
  std::sort(tables_.begin(), tables_.end(),
            [](const Table* a, const Table* b) { return a->path() < b->path(); });
  for (Table* t : tables_) t->batch_ = this;
}

TableBatch::~TableBatch() {
  try {
    CommitSlice();
  } catch (...) {
    // The mark stays on the index: the next open rebuilds it.
  }
  for (Table* t : tables_) {
    t->dbf_->EndBatch();
    t->index_->EndBatch();
    t->batch_ = nullptr;
  }
  locks_.clear();
}

void TableBatch::Commit() { CommitSlice(); }

void TableBatch::Due() {
  if (open_ && (changes_ >= slice_.changes || std::chrono::steady_clock::now() - started_ >= slice_.time))
    CommitSlice();
  if (!open_) Open();
  ++changes_;
}

void TableBatch::Open() {
  for (Table* t : tables_) {
    File& file = t->dbf_->file();
    locks_.push_back(HoldLock(file, kLockIndex, LockMode::Exclusive, "Индекс таблицы"));
    locks_.push_back(HoldLock(file, kLockHeader, LockMode::Exclusive, "Таблица"));
    t->index_->BeginBatch();
    t->dbf_->BeginBatch();
  }
  open_ = true;
  changes_ = 0;
  started_ = std::chrono::steady_clock::now();
}

void TableBatch::CommitSlice() {
  if (!open_) return;
  open_ = false;
  for (Table* t : tables_) {
    // Records and count first (past the count until it is written), then
    // the index, whose mark has been on since the slice's first change.
    t->dbf_->CommitBatch();
    t->dbf_->file().Sync();
    if (t->fpt_) t->fpt_->file().Sync();
    const DbfDate& date = t->dbf_->date();
    const uint8_t bytes[3] = {date.year, date.month, date.day};
    t->index_->CommitBatch(t->dbf_->RecordCount(), bytes);
    t->dbf_->EndBatch();
    t->index_->EndBatch();
  }
  locks_.clear();
  ++slices_;
}

void TableBatch::Detach(Table* table) {
  auto it = std::find(tables_.begin(), tables_.end(), table);
  if (it == tables_.end()) return;
  try {
    CommitSlice();
  } catch (...) {
    // The mark stays on the index: the next open rebuilds it.
  }
  tables_.erase(it);
  table->dbf_->EndBatch();
  table->index_->EndBatch();
  table->batch_ = nullptr;
}

}  // namespace ks::engine
