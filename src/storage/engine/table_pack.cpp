// The packed copy of a table: its live records and their memos written
// densely into new files, which the whole-folder optimisation then swaps
// in by rename (so that a crash never leaves a table half packed).
#include <algorithm>
#include <string>

#include "base/clock.h"
#include "base/date.h"
#include "storage/engine/table.h"
#include "storage/engine/table_parts.h"

namespace ks::engine {
namespace fs = std::filesystem;

namespace {

constexpr size_t kBatchBytes = size_t{1} << 20;

void PutLe32(std::string& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = static_cast<char>(v >> (8 * i));
}

DbfDate TodaysDate() {
  const YMD d = DecodeDate(Today());
  return {static_cast<uint8_t>(d.year - 1900), static_cast<uint8_t>(d.month), static_cast<uint8_t>(d.day)};
}

std::shared_ptr<File> CreateFile(const fs::path& path) {
  auto file = File::Create(path);
  if (!file) throw ECBOpenFile(OpenFailed(path), kErrCreate);
  return file;
}

}  // namespace

uint32_t Table::WritePacked(const fs::path& work_dbf) {
  const uint32_t count = dbf_->RecordCount();
  const uint32_t width = dbf_->record_width();
  // The header as it stands (fields, flags, code page), with the new count
  // and today's date.
  std::string header(dbf_->header_size(), '\0');
  dbf_->file().ReadExactAt(0, header.data(), header.size());
  auto out = CreateFile(work_dbf);
  std::shared_ptr<File> memo_file;
  std::unique_ptr<FptFile> memo;
  if (fpt_) {
    memo_file = CreateFile(Sibling(work_dbf, ".fpt"));
    FptFile::Create(*memo_file, fpt_->block_size());
    memo = std::make_unique<FptFile>(memo_file, nullptr);
  }
  std::vector<int> memo_fields;
  for (size_t i = 0; i < dbf_->fields().size(); ++i)
    if (dbf_->fields()[i].type == 'M') memo_fields.push_back(int(i));

  const uint32_t per_read = std::max<uint32_t>(1, uint32_t(kBatchBytes / width));
  std::string chunk, batch;
  uint32_t kept = 0, batch_first = 1;
  auto flush = [&] {
    out->WriteAt(header.size() + uint64_t{batch_first - 1} * width, batch.data(), batch.size());
    batch_first = kept + 1;
    batch.clear();
  };
  for (uint32_t first = 1; first <= count; first += per_read) {
    const uint32_t n = std::min(per_read, count - first + 1);
    dbf_->ReadRecords(first, n, chunk);
    for (uint32_t k = 0; k < n; ++k) {
      std::string image = chunk.substr(size_t{k} * width, width);
      if (image[0] == '*') continue;
      for (int field : memo_fields) {
        const uint32_t block = dbf_->MemoBlock(image, field);
        const uint32_t moved = memo && block ? memo->Write(0, fpt_->Read(block)) : 0;
        WriteMemoPointer(*dbf_, image, field, moved);
      }
      batch += image;
      ++kept;
      if (batch.size() >= kBatchBytes) flush();
    }
  }
  if (!batch.empty()) flush();
  out->WriteAt(header.size() + uint64_t{kept} * width, "\x1A", 1);
  PutLe32(header, 4, kept);
  DbfFile::SetHeaderDate(header, TodaysDate());
  out->WriteAt(0, header.data(), header.size());
  out->Sync();
  if (memo_file) memo_file->Sync();
  SyncFolder(work_dbf.parent_path());
  return kept;
}

}  // namespace ks::engine
