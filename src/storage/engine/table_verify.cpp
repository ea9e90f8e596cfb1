// The full check of a table: every tag against the records, every memo
// pointer against the memo file.
#include <algorithm>
#include <map>
#include <utility>

#include "base/codepage.h"
#include "storage/engine/table.h"
#include "storage/engine/table_parts.h"

namespace ks::engine {
namespace {

using Entries = std::vector<std::pair<std::string, uint32_t>>;

// About 1 MiB of record images per read. The number of records per read is this divided by the
// record width, and never less than 1, so a record wider than 1 MiB is read alone. For example,
// width 512 gives 2048 records per read.
constexpr size_t kReadBytes = size_t{1} << 20;

// One record image for the evaluator.
class VerifiedRecord : public IExprRecord {
 public:
  // The view points into the caller's chunk, so the chunk must outlive this object. The
  // evaluator's int argument is ignored: every call returns this one image and record number.
  VerifiedRecord(std::string_view image, uint32_t recno) : image_(image), recno_(recno) {}
  std::string_view Record(int) const override { return image_; }
  uint32_t RecNo(int) const override { return recno_; }

 private:
  std::string_view image_;
  uint32_t recno_;
};

// Calls visit(image, recno) for every record, reading many at a time.
template <class F>
void ForEachRecord(DbfFile& dbf, uint32_t count, F&& visit) {
  const uint32_t width = dbf.record_width();
  const uint32_t per_read = std::max<uint32_t>(1, uint32_t(kReadBytes / width));
  std::string chunk;
  for (uint32_t first = 1; first <= count; first += per_read) {
    // The last read takes only what remains. For example, with count 5000 and 2048 per read, the
    // reads are 1–2048, 2049–4096 and 4097–5000 (904 records). Deleted records are visited too,
    // since the image's first byte is not checked.
    const uint32_t n = std::min(per_read, count - first + 1);
    dbf.ReadRecords(first, n, chunk);
    for (uint32_t k = 0; k < n; ++k)
      visit(std::string_view(chunk).substr(size_t{k} * width, width), first + k);
  }
}

// "N записей (первая — запись R)" for a list of entries that should not be
// there, or are missing.
std::string Describe(const Entries& entries) {
  // Needs a non-empty list, because front() is read. Each caller passes only lists it has found
  // non-empty. The named record is the first in (key, record) order.
  return std::to_string(entries.size()) + " (первая — запись " + std::to_string(entries.front().second) + ")";
}

}  // namespace

// Tags are checked only when the table has an index open. The memo check always runs and returns
// by itself when there is no memo file. Each fault becomes a line of the result rather than an
// exception.
std::vector<std::string> Table::Verify() {
  std::vector<std::string> faults;
  if (index_) {
    for (const CompiledTag& ct : tags_) VerifyTag(ct, faults);
  }
  VerifyMemos(faults);
  return faults;
}

std::vector<std::pair<std::string, CdxFill>> Table::TagFills() {
  std::vector<std::pair<std::string, CdxFill>> out;
  if (!index_) return out;
  // The shared index lock is held for the whole listing, and BeginRead comes before any tag is
  // read.
  const HeldLock hold = HoldLock(dbf_->file(), kLockIndex, LockMode::Shared, "Индекс таблицы");
  index_->BeginRead();
  for (const CompiledTag& ct : tags_) out.emplace_back(ct.tag->desc().name, ct.tag->Fill());
  return out;
}

void Table::VerifyTag(const CompiledTag& ct, std::vector<std::string>& faults) {
  const std::string where =
      "Индекс " + Sibling(path_, ".cdx").string() + ", тег " + ct.tag->desc().name + ": ";
  // The shared lock lasts the whole function, so the record scan below also runs under it, and the
  // index cannot change between listing and comparing.
  const HeldLock hold = HoldLock(dbf_->file(), kLockIndex, LockMode::Shared, "Индекс таблицы");
  Entries stored;
  try {
    index_->BeginRead();
    stored = ct.tag->CheckAndList();
  } catch (const CdxDamaged& e) {
    faults.push_back(e.what());
    return;
  }
  const uint32_t count = dbf_->RecordCount();
  Entries want;
  ForEachRecord(*dbf_, count, [&](std::string_view image, uint32_t recno) {
    const VerifiedRecord rec(image, recno);
    // Every record the filter accepts is expected in the tag, deleted ones included.
    if (ct.filter && !ct.filter->EvaluateBool(rec)) return;
    want.emplace_back(ct.key->EvaluateKey(rec), recno);
  });
  std::sort(want.begin(), want.end());
  // Pairs sort by key, then by record number, so a unique tag keeps the lowest record of each key.
  // For example, A@3 and A@7 keep A@3.
  if (ct.tag->desc().unique)
    want.erase(std::unique(want.begin(), want.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; }),
               want.end());
  // The stored order is rising key order (CheckAndList checks it); entries
  // are compared as sets of (key, record).
  Entries sorted = stored;
  std::sort(sorted.begin(), sorted.end());
  Entries beyond, extra, missing;
  for (const auto& e : sorted)
    if (e.second == 0 || e.second > count) beyond.push_back(e);
  // Both lists are sorted by the pair's own ordering, as set_difference needs. A record whose
  // stored key is wrong lands in both extra and missing.
  std::set_difference(sorted.begin(), sorted.end(), want.begin(), want.end(), std::back_inserter(extra));
  std::set_difference(want.begin(), want.end(), sorted.begin(), sorted.end(), std::back_inserter(missing));
  if (!beyond.empty())
    faults.push_back(where + "номера записей за концом таблицы (" + std::to_string(count) +
                     " записей): " + Describe(beyond));
  else if (!extra.empty())
    faults.push_back(where + "лишние или неверные ключи: " + Describe(extra));
  if (!missing.empty()) faults.push_back(where + "записей нет в теге: " + Describe(missing));
}

// Every memo pointer must reach a whole memo inside the file, and no two
// pointers may share blocks (a write through one would change the other).
void Table::VerifyMemos(std::vector<std::string>& faults) {
  if (!fpt_) return;
  std::vector<int> memo_fields;
  for (size_t i = 0; i < dbf_->fields().size(); ++i)
    if (dbf_->fields()[i].type == 'M') memo_fields.push_back(int(i));
  if (memo_fields.empty()) return;
  const std::string file = fpt_->file().path().string();
  const uint64_t block_size = fpt_->block_size();
  struct Owner {
    uint64_t end;
    uint32_t recno;
  };
  // Extents in the map never overlap one another, because only extents that pass the overlap test
  // are added.
  std::map<uint64_t, Owner> taken;  // first block -> end block, record
  // Counts every fault, but only the first 10 are pushed; the rest are summed up at the end.
  size_t reported = 0;
  auto fault = [&](uint32_t recno, int field, const std::string& what) {
    if (reported++ < 10)
      faults.push_back("Файл примечаний " + file + ": запись " + std::to_string(recno) + ", поле " +
                       dbf_->fields()[size_t(field)].name + ": " + what);
  };
  ForEachRecord(*dbf_, dbf_->RecordCount(), [&](std::string_view image, uint32_t recno) {
    for (int field : memo_fields) {
      const uint32_t block = dbf_->MemoBlock(image, field);
      // Block 0 means the field has no memo.
      if (block == 0) continue;
      const MemoExtent extent = fpt_->Extent(block);
      if (!extent.error.empty()) {
        fault(recno, field, extent.error);
        continue;
      }
      // End block, exclusive: an 8-byte header plus the memo's length, rounded up to whole blocks.
      // For example, with block size 64 and length 100, 108 bytes take 2 blocks, so block 10 ends
      // at 12.
      const uint64_t end = block + (8 + extent.length + block_size - 1) / block_size;
      // The first extent starting at or after this block. Because the map is disjoint, the extent
      // before it is the only earlier one that can reach into this block.
      auto next = taken.lower_bound(block);
      const bool overlaps_next = next != taken.end() && next->first < end;
      const bool overlaps_prev = next != taken.begin() && std::prev(next)->second.end > block;
      if (overlaps_next || overlaps_prev) {
        // Names the record of whichever neighbour was hit, the next one first.
        const uint32_t other = overlaps_next ? next->second.recno : std::prev(next)->second.recno;
        fault(recno, field,
              "блок " + std::to_string(block) + " занят примечанием записи " + std::to_string(other));
        continue;
      }
      taken.emplace(block, Owner{end, recno});
    }
  });
  // Summarises the faults beyond the first 10 that were not listed.
  if (reported > 10)
    faults.push_back("Файл примечаний " + file + ": ещё ошибок: " + std::to_string(reported - 10));
}

}  // namespace ks::engine
