// Compound index files from arbitrary bytes: opened, every tag walked both
// ways, sought, checked, then changed. Only the engine's own errors may come
// out; anything else (a crash, a logic error, a hang) is a finding.

#include <cstdint>
#include <string>

#include "scratch.h"
#include "storage/engine/cdx.h"

namespace {

using namespace ks::engine;

void Exercise(CdxIndex& index, const uint8_t* data, size_t size) {
  index.BeginRead();
  const std::string probe(reinterpret_cast<const char*>(data), size < 12 ? size : 12);
  for (int i = 0; i < index.TagCount(); ++i) {
    CdxTag* tag = index.TagAt(i);
    CdxPosition pos;
    for (bool ok = tag->First(pos); ok;) ok = tag->Next(pos);
    for (bool ok = tag->Last(pos); ok;) ok = tag->Prev(pos);
    for (const std::string& key : {std::string(), std::string("A"), std::string("\xFF"), probe})
      tag->Seek(key, pos);
    tag->CheckAndList();
  }
  index.BeginWrite();
  for (int i = 0; i < index.TagCount(); ++i) {
    CdxTag* tag = index.TagAt(i);
    for (uint32_t r = 1; r <= 40; ++r) tag->Insert(probe + std::to_string(r * 37 % 41), r);
    CdxPosition pos;
    if (tag->First(pos)) tag->Remove(pos.key, pos.recno);
    for (uint32_t r = 1; r <= 40; r += 2) tag->Remove(probe + std::to_string(r * 37 % 41), r);
  }
  index.EndWrite();
  for (int i = 0; i < index.TagCount(); ++i) index.TagAt(i)->CheckAndList();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ks::fuzz::ScratchFile scratch("cdx");
  ks::fuzz::WriteInput(scratch.path, data, size);
  try {
    auto file = File::Open(scratch.path);
    if (!file) return 0;
    auto index = CdxIndex::Open(file);
    Exercise(*index, data, size);
  } catch (const ks::Exception&) {
    // Damaged or foreign: reported, as it should be.
  }
  return 0;
}
