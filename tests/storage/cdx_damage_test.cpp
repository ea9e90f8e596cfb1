// Damaged and foreign files: every fault surfaces as CdxDamaged naming the
// file (or CdxForeign for a file this engine did not write), never as a
// crash or an endless walk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "cdx_fixture.h"
#include "storage/engine/cdx_format.h"
#include "storage/engine/codes.h"

namespace ks::test {
namespace {

namespace cdx = engine::cdx;

// An index with a three-level tree, closed, as bytes.
struct Sample {
  std::string bytes;
  uint32_t tag_header = 0;
  std::vector<uint32_t> leaves, interiors;  // in file order
};

Sample MakeSample(const std::filesystem::path& path) {
  {
    auto file = engine::File::Create(path);
    auto index = engine::CdxIndex::Create(file, {CharTag("T", 30)});
    index->BeginWrite();
    for (uint32_t r = 1; r <= 4000; ++r)
      index->TagAt(0)->Insert(Pad("KEY" + std::to_string(r * 7 % 4001), 30), r);
    index->EndWrite();
  }
  Sample s;
  s.bytes = ReadFile(path);
  s.tag_header = 1536;  // the only tag's header follows the directory root page
  for (size_t off = 2048 + 512; off + 512 <= s.bytes.size(); off += 512) {
    cdx::Node node;
    const auto* page = reinterpret_cast<const uint8_t*>(s.bytes.data()) + off;
    if (!cdx::DecodePage(page, uint32_t(off), 30, ' ', node).empty()) continue;
    (node.leaf() ? s.leaves : s.interiors).push_back(uint32_t(off));
  }
  return s;
}

// Opens the bytes and does everything a reader does with a tag.
void UseEverything(const std::filesystem::path& path) {
  auto file = engine::File::Open(path);
  auto index = engine::CdxIndex::Open(file);
  index->BeginRead();
  for (int i = 0; i < index->TagCount(); ++i) {
    engine::CdxTag* tag = index->TagAt(i);
    Walk(tag, true);
    Walk(tag, false);
    engine::CdxPosition pos;
    for (const char* key : {"", "KEY1", "KEY2999", "\xFF"}) tag->Seek(key, pos);
    tag->CheckAndList();
  }
}

struct DamageCase {
  const char* title;
  std::function<void(Sample&)> damage;
};

void Poke32(Sample& s, size_t at, uint32_t value) {
  cdx::Put32(reinterpret_cast<uint8_t*>(s.bytes.data()) + at, value);
}
void Poke16(Sample& s, size_t at, uint16_t value) {
  cdx::Put16(reinterpret_cast<uint8_t*>(s.bytes.data()) + at, value);
}

TEST(CdxDamage, EveryFaultIsReportedAsDamageOfTheFile) {
  TempDir dir;
  const auto path = dir / "damaged.cdx";
  const Sample sample = MakeSample(path);
  ASSERT_GE(sample.leaves.size(), 30u);
  ASSERT_GE(sample.interiors.size(), 2u);
  ASSERT_NO_THROW(UseEverything(path));

  const std::vector<DamageCase> cases = {
      {"leaf key count beyond the page", [](Sample& s) { Poke16(s, s.leaves[3] + 2, 0xFFFF); }},
      {"leaf bit widths beyond the entry", [](Sample& s) { s.bytes[s.leaves[4] + 20] = 60; }},
      {"leaf masks that do not match the widths", [](Sample& s) { s.bytes[s.leaves[4] + 18] = 0x7F; }},
      {"leaf entry size of zero", [](Sample& s) { s.bytes[s.leaves[5] + 23] = 0; }},
      {"leaf keys overlapping the entries",
       [](Sample& s) {
         // Entry bytes claim no duplicate and no trailing part: every key whole.
         const int eb = s.bytes[s.leaves[6] + 23];
         for (int i = 0; i < 60; ++i)
           for (int b = 1; b < eb; ++b) s.bytes[s.leaves[6] + 24 + i * eb + b] = 0;
       }},
      {"garbage page",
       [](Sample& s) {
         std::mt19937 rng(5);
         for (int i = 0; i < 512; ++i) s.bytes[s.leaves[7] + size_t(i)] = char(rng());
       }},
      {"root past the end of the file",
       [](Sample& s) { Poke32(s, s.tag_header, uint32_t(s.bytes.size() + 4096)); }},
      {"root not aligned", [](Sample& s) { Poke32(s, s.tag_header, s.interiors[0] + 100); }},
      {"interior child not aligned",
       [](Sample& s) {
         const uint32_t at = s.interiors.back() + 12 + 30 + 4;  // first entry's child, big-endian
         s.bytes[at + 3] = char(s.bytes[at + 3] + 8);
       }},
      {"interior child pointing at its own page",
       [](Sample& s) {
         const uint32_t page = s.interiors.back();
         cdx::Put32BE(reinterpret_cast<uint8_t*>(s.bytes.data()) + page + 12 + 34, page);
       }},
      {"right sibling pointing back to an earlier leaf (a loop)",
       [](Sample& s) {
         // Leaves are written in key order only by chance; find the chain.
         const auto* base = reinterpret_cast<const uint8_t*>(s.bytes.data());
         for (uint32_t leaf : s.leaves) {
           const uint32_t right = cdx::Get32(base + leaf + 8);
           if (right == cdx::kNoPage) continue;
           const uint32_t right2 = cdx::Get32(base + right + 8);
           if (right2 == cdx::kNoPage) continue;
           Poke32(s, right2 + 8, leaf);
           return;
         }
       }},
      {"right sibling pointing at an interior page",
       [](Sample& s) { Poke32(s, s.leaves[2] + 8, s.interiors[0]); }},
      {"directory page key count beyond the page", [](Sample& s) { Poke16(s, 1024 + 2, 0x00FF); }},
      {"key length of the tag changed", [](Sample& s) { Poke16(s, s.tag_header + 12, 31); }},
      {"expression pool without its terminator",
       [](Sample& s) {
         std::fill(s.bytes.begin() + s.tag_header + 512, s.bytes.begin() + s.tag_header + 1024, 'X');
       }},
      {"file cut in the middle", [](Sample& s) { s.bytes.resize(s.bytes.size() / 2 / 512 * 512 + 100); }},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.title);
    Sample damaged = sample;
    c.damage(damaged);
    WriteFile(path, damaged.bytes);
    try {
      UseEverything(path);
      ADD_FAILURE() << "no damage reported";
    } catch (const engine::CdxDamaged& e) {
      EXPECT_THAT(e.what(), ::testing::StartsWith("Ошибка чтения файла " + path.string()));
      EXPECT_EQ(e.code(), engine::kErrRead);
    }
  }
}

TEST(CdxDamage, FilesOfOtherProgramsAreForeign) {
  TempDir dir;
  const auto path = dir / "foreign.cdx";
  const Sample sample = MakeSample(path);
  std::string unstamped = sample.bytes;
  std::fill(unstamped.begin() + cdx::kStampOffset, unstamped.begin() + cdx::kStampOffset + 8, '\0');
  std::mt19937 rng(9);
  std::string noise(4096, '\0');
  for (char& c : noise) c = char(rng());
  for (const std::string& bytes : {unstamped, noise, std::string(), std::string(700, '\0')}) {
    WriteFile(path, bytes);
    auto file = engine::File::Open(path);
    EXPECT_THROW(engine::CdxIndex::Open(file), engine::CdxForeign) << bytes.size();
  }
}

TEST(CdxDamage, ATagLostFromTheFileIsReportedOnTheNextRead) {
  CdxFile f({CharTag("A", 4), CharTag("B", 4)});
  // Another program rebuilds the file with other tags while ours is open.
  std::string bytes = ReadFile(f.path());
  {
    CdxFile other({CharTag("C", 4)});
    other.Close();
    bytes = ReadFile(other.path());
  }
  WriteFile(f.path(), bytes);
  EXPECT_THROW(f.index().BeginRead(), engine::CdxDamaged);
}

}  // namespace
}  // namespace ks::test
