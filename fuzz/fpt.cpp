// Memo files from arbitrary bytes. The bytes become an .fpt; memos are read
// at block pointers taken from the input (its first 64 bytes as big-endian
// words, which a real file keeps zero past its header fields) and at the
// first blocks; then a memo is written over one of them and must read back
// as written. Only the engine's own errors may come out of a read.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/errors.h"
#include "scratch.h"
#include "storage/engine/fpt.h"

namespace {

using namespace ks::engine;

std::vector<uint32_t> Pointers(const uint8_t* data, size_t size) {
  std::vector<uint32_t> out = {0, 1, 8, 9, 10};
  for (size_t i = 0; i + 4 <= size && i < 64; i += 4)
    out.push_back(uint32_t{data[i]} << 24 | uint32_t{data[i + 1]} << 16 | uint32_t{data[i + 2]} << 8 |
                  data[i + 3]);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ks::fuzz::ScratchFile scratch("fpt");
  ks::fuzz::WriteInput(scratch.path, data, size);
  try {
    auto file = File::Open(scratch.path);
    if (!file) return 0;
    FptFile memo(file, nullptr);
    const std::vector<uint32_t> pointers = Pointers(data, size);
    for (uint32_t block : pointers) {
      try {
        memo.Read(block);
      } catch (const ks::Exception&) {
        // A pointer or length past the end: reported.
      }
    }
    // A write over a (possibly bogus) old block keeps what it is given.
    const std::string text(size % 300, 'm');
    const uint32_t block = memo.Write(pointers[pointers.size() / 2], text);
    if (memo.Read(block) != text) std::abort();
  } catch (const ks::Exception&) {
    // A header that cannot be read: reported.
  }
  return 0;
}
