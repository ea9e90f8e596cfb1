// A batch of changes to one or more tables, committed in slices.
//
// While a slice is open the batch holds each table's index and header
// locks exclusively: other programs wait as for any write. The slice's
// records, counts and index pages stay in memory (records are seen by every
// reader of this process) and reach the files when the slice commits: the
// records, then the count, each file synced, then the index pages, and the
// index's in-change mark cleared last. Then the locks go, so that another
// program waits at most one slice, and the next change opens a new slice.
//
// Crash safety: the index carries its in-change mark from the slice's first
// change to the end of its commit, so a program ended inside a slice leaves
// an index that the next open does not trust (the open with repair rebuilds
// it). Appends of a slice whose count was not yet written are dropped by
// that rebuild (nobody saw them); changes of rows already in the table that
// the commit wrote before the cut stay, and the rebuilt index lists them.
//
// Tables without an index are written as without a batch.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "storage/engine/file.h"

namespace ks::engine {

class Table;

struct BatchSlice {
  uint32_t changes = 2000;              // changes per slice at most
  std::chrono::milliseconds time{250};  // and its longest run
};

class TableBatch {
 public:
  explicit TableBatch(std::vector<Table*> tables, BatchSlice slice = {});
  // Commits what is left; a failure there keeps the in-change mark (the
  // next open rebuilds the index) and is not thrown.
  ~TableBatch();
  TableBatch(const TableBatch&) = delete;
  TableBatch& operator=(const TableBatch&) = delete;

  // Commits the open slice now (throws on a failure; the mark stays).
  void Commit();
  // Slices committed so far.
  int slices() const { return slices_; }

 private:
  friend class Table;
  // Before each change of a member table: commits the slice when it is
  // full or old, and opens one when none is open.
  void Due();
  // A member table closes: the slice commits and the table leaves.
  void Detach(Table* table);
  void Open();
  void CommitSlice();

  std::vector<Table*> tables_;  // in the order their locks are taken
  BatchSlice slice_;
  std::vector<HeldLock> locks_;
  bool open_ = false;
  uint32_t changes_ = 0;
  std::chrono::steady_clock::time_point started_;
  int slices_ = 0;
};

}  // namespace ks::engine
