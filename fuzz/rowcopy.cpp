// Pastes the input as a row-copy block from the clipboard, which any
// program may have put there. A block is either ignored, refused with the
// system's error, or read; a block that was read must write and read back
// to the same rows.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/errors.h"
#include "documents/rowcopy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<ks::RowBlock> block;
  try {
    block = ks::DecodeRowBlock(text, 77, ks::kGoodsRowSet);
  } catch (const ks::Exception&) {
    return 0;
  }
  if (!block) return 0;
  const auto again = ks::DecodeRowBlock(ks::EncodeRowBlock(*block), 77, ks::kGoodsRowSet);
  if (!again || again->fields != block->fields || again->rows != block->rows) std::abort();
  return 0;
}
