#include "storage/engine/fpt.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/errors.h"
#include "storage/engine/codes.h"

namespace ks::engine {
namespace {

constexpr uint32_t kHeaderSize = 512;
constexpr int kLockTimeoutMs = 10000;

uint32_t GetBE32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
void PutBE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

}  // namespace

FptFile::FptFile(std::shared_ptr<File> file, File* lock_file)
    : file_(std::move(file)), lock_file_(lock_file) {
  uint8_t h[8];
  if (file_->ReadAt(0, h, 8) != 8)
    throw ECBReadFile("Ошибка чтения файла " + file_->path().string(), kErrRead);
  block_size_ = static_cast<uint32_t>(h[6]) << 8 | h[7];
  if (block_size_ == 0) block_size_ = kDefaultBlockSize;  // some writers leave it 0
}

void FptFile::Create(File& file, uint32_t block_size) {
  uint8_t h[kHeaderSize] = {};
  PutBE32(h, (kHeaderSize + block_size - 1) / block_size);
  h[6] = static_cast<uint8_t>(block_size >> 8);
  h[7] = static_cast<uint8_t>(block_size);
  file.Truncate(0);
  file.WriteAt(0, h, sizeof h);
}

uint32_t FptFile::BlocksFor(uint64_t length) const {
  return static_cast<uint32_t>((length + 8 + block_size_ - 1) / block_size_);
}

MemoExtent FptFile::Extent(uint32_t block) const {
  MemoExtent extent;
  const uint64_t offset = uint64_t{block} * block_size_;
  const uint64_t size = file_->Size();
  uint8_t h[8];
  if (offset < kHeaderSize)
    extent.error = "блок " + std::to_string(block) + " внутри заголовка";
  else if (offset + 8 > size || file_->ReadAt(offset, h, 8) != 8)
    extent.error = "блок " + std::to_string(block) + " за концом файла";
  if (!extent.error.empty()) return extent;
  extent.type = GetBE32(h);
  extent.length = GetBE32(h + 4);
  if (offset + 8 + extent.length > size)
    extent.error = "примечание в блоке " + std::to_string(block) + " длиной " +
                   std::to_string(extent.length) + " выходит за конец файла";
  else if (extent.type > 2)
    extent.error = "в блоке " + std::to_string(block) + " нет начала примечания";
  return extent;
}

std::string FptFile::Read(uint32_t block) const {
  if (block == 0) return {};
  const MemoExtent extent = Extent(block);
  if (!extent.error.empty())
    throw ECBReadFile("Ошибка чтения файла " + file_->path().string() + ": " + extent.error, kErrRead);
  std::string data(extent.length, '\0');
  file_->ReadExactAt(uint64_t{block} * block_size_ + 8, data.data(), extent.length);
  return data;
}

uint32_t FptFile::Allocate(uint32_t blocks) {
  HeldLock hold;
  if (lock_file_) {
    hold = HeldLock::Wait(*lock_file_, kLockMemo, LockMode::Exclusive, kLockTimeoutMs);
    if (!hold)
      throw EcbException("Файл примечаний " + file_->path().string() + " занят другим пользователем",
                         kErrFailed);
  }
  uint8_t h[4];
  file_->ReadExactAt(0, h, 4);
  uint32_t next = GetBE32(h);
  const uint32_t first = (kHeaderSize + block_size_ - 1) / block_size_;
  if (next < first) next = first;
  // Never hand out blocks that lie inside the file's current end: a
  // pointer that lags behind the data (a damaged header) would overwrite
  // other memos.
  const uint64_t size_blocks = (file_->Size() + block_size_ - 1) / block_size_;
  if (next < size_blocks) next = static_cast<uint32_t>(std::min<uint64_t>(size_blocks, UINT32_MAX));
  // Block numbers have 32 bits: a file (or a damaged pointer) at the end
  // of them takes no more memos rather than wrapping onto old ones.
  if (uint64_t{next} + blocks > UINT32_MAX)
    throw EcbException("Файл примечаний " + file_->path().string() + " переполнен", kErrFailed);
  PutBE32(h, next + blocks);
  file_->WriteAt(0, h, 4);
  return next;
}

uint32_t FptFile::Write(uint32_t old_block, std::string_view data) {
  if (data.empty()) return 0;
  const uint32_t needed = BlocksFor(data.size());
  uint32_t block = 0;
  if (old_block != 0) {
    // Reuse the old blocks when the new text fits in them.
    uint8_t h[8];
    const uint64_t offset = uint64_t{old_block} * block_size_;
    if (offset >= kHeaderSize && file_->ReadAt(offset, h, 8) == 8 && BlocksFor(GetBE32(h + 4)) >= needed)
      block = old_block;
  }
  if (block == 0) block = Allocate(needed);
  std::string bytes(uint64_t{needed} * block_size_, '\0');
  auto* p = reinterpret_cast<uint8_t*>(bytes.data());
  PutBE32(p, 1);
  PutBE32(p + 4, static_cast<uint32_t>(data.size()));
  bytes.replace(8, data.size(), data);
  file_->WriteAt(uint64_t{block} * block_size_, bytes.data(), bytes.size());
  return block;
}

}  // namespace ks::engine
