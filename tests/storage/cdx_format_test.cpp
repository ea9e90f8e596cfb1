// The bytes of our pages and headers where the compact layout fixes them,
// and the page cache's memory bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cdx_fixture.h"
#include "storage/engine/cdx_cache.h"
#include "storage/engine/cdx_format.h"

namespace ks::test {
namespace {

namespace cdx = engine::cdx;

TEST(CdxFormat, LeafFieldWidthsFollowKeyLengthAndLargestRecord) {
  struct Case {
    int key_length;
    uint32_t max_recno;
    int recno_bits, count_bits, entry_bytes;
  };
  const Case cases[] = {
      {10, 150, 8, 4, 2},
      {10, 5000, 16, 4, 3},
      {8, 1, 8, 4, 2},
      {1, 1, 6, 1, 1},
      {240, 100000000, 32, 8, 6},
      {16, 1u << 24, 30, 5, 5},
      {30, 0xFFFFFFFFu, 32, 5, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key_length << "/" << c.max_recno);
    const cdx::LeafLayout l = cdx::LeafLayoutFor(c.key_length, c.max_recno);
    EXPECT_EQ(l.recno_bits, c.recno_bits);
    EXPECT_EQ(l.dup_bits, c.count_bits);
    EXPECT_EQ(l.trail_bits, c.count_bits);
    EXPECT_EQ(l.entry_bytes, c.entry_bytes);
  }
}

// The shared prefix and the trailing filler, counted a word at a time: a
// difference or a filler run at every position of a key that spans several
// words, with both fillers and the bound of the trailing filler.
TEST(CdxFormat, DuplicateAndTrailingCountsAtEveryPosition) {
  for (const int len : {1, 7, 8, 9, 23, 24, 148}) {
    for (const uint8_t filler : {uint8_t(' '), uint8_t(0)}) {
      SCOPED_TRACE(testing::Message() << "length " << len << ", filler " << int(filler));
      std::vector<uint8_t> base(static_cast<size_t>(len));
      for (int i = 0; i < len; ++i) base[size_t(i)] = uint8_t('A' + i % 26);
      EXPECT_EQ(cdx::TrailingCount(base.data(), len, filler), 0);
      EXPECT_EQ(cdx::DuplicateCount(base.data(), 0, base.data(), 0, len), len);
      for (int at = 0; at < len; ++at) {
        std::vector<uint8_t> other = base;
        other[size_t(at)] = uint8_t(other[size_t(at)] ^ 0x80);
        EXPECT_EQ(cdx::DuplicateCount(base.data(), 0, other.data(), 0, len), at) << at;
        // The count stops where either key's trailing filler begins.
        const int trail = len - at;
        EXPECT_EQ(cdx::DuplicateCount(base.data(), trail, base.data(), 0, len), at) << at;
        EXPECT_EQ(cdx::DuplicateCount(base.data(), 0, base.data(), trail, len), at) << at;
        std::vector<uint8_t> padded = base;
        std::fill(padded.begin() + at, padded.end(), filler);
        EXPECT_EQ(cdx::TrailingCount(padded.data(), len, filler), len - at) << at;
      }
    }
  }
}

TEST(CdxFormat, LeafPageBytes) {
  cdx::Node leaf;
  leaf.offset = 4096;
  leaf.attributes = cdx::kAttrLeaf;
  leaf.key_length = 6;
  leaf.filler = ' ';
  leaf.left = 2048;
  for (auto [key, recno] : {std::pair{"ABC   ", 3u}, {"ABD   ", 300u}, {"ABD   ", 301u}})
    leaf.Insert(leaf.count(), reinterpret_cast<const uint8_t*>(key), recno, 0);
  uint8_t page[cdx::kPageSize];
  ASSERT_TRUE(cdx::EncodePage(leaf, page));

  EXPECT_EQ(cdx::Get16(page), 2);
  EXPECT_EQ(cdx::Get16(page + 2), 3);
  EXPECT_EQ(cdx::Get32(page + 4), 2048u);
  EXPECT_EQ(cdx::Get32(page + 8), cdx::kNoPage);
  // 301 needs 9 bits, the counts 3 each: 15 bits in 2 bytes, 10 for the record.
  EXPECT_EQ(cdx::Get32(page + 14), 0x3FFu);
  EXPECT_EQ(page[18], 7);
  EXPECT_EQ(page[19], 7);
  EXPECT_EQ(page[20], 10);
  EXPECT_EQ(page[21], 3);
  EXPECT_EQ(page[22], 3);
  EXPECT_EQ(page[23], 2);
  // Entries: (recno, duplicate, trailing) = (3,0,3), (300,2,3), (301,3,3).
  EXPECT_EQ(cdx::Get16(page + 24), 3 | 0 << 10 | 3 << 13);
  EXPECT_EQ(cdx::Get16(page + 26), 300 | 2 << 10 | 3 << 13);
  EXPECT_EQ(cdx::Get16(page + 28), 301 | 3 << 10 | 3 << 13);
  // Key bytes from the end of the page backwards: "ABC", then "D".
  EXPECT_EQ(std::string(reinterpret_cast<char*>(page) + 508, 4), "DABC");
  EXPECT_EQ(cdx::Get16(page + 12), 512 - 30 - 4);

  cdx::Node back;
  ASSERT_EQ(cdx::DecodePage(page, 4096, 6, ' ', back), "");
  EXPECT_EQ(back.keys, leaf.keys);
  EXPECT_EQ(back.recnos, leaf.recnos);
}

TEST(CdxFormat, NumericKeysDropTrailingZeroBytes) {
  cdx::Node leaf;
  leaf.attributes = cdx::kAttrLeaf | cdx::kAttrRoot;
  leaf.key_length = 8;
  leaf.filler = 0;
  const std::string one = NumKey(1);  // BF F0 00 00 00 00 00 00
  leaf.Insert(0, reinterpret_cast<const uint8_t*>(one.data()), 1, 0);
  uint8_t page[cdx::kPageSize];
  ASSERT_TRUE(cdx::EncodePage(leaf, page));
  const int recno_bits = page[20], dup_bits = page[21];
  EXPECT_EQ(cdx::Get16(page + 24) >> (recno_bits + dup_bits), 6) << "six trailing zero bytes";
  EXPECT_EQ(page[510], 0xBF);
  EXPECT_EQ(page[511], 0xF0);
}

TEST(CdxFormat, TagHeaderBytes) {
  engine::CdxTagDesc desc = CharTag("NAME", 20, true, true);
  desc.expression = "UPPER(NAME)";
  desc.filter = "!DELETED()";
  CdxFile f({desc});
  f.Close();
  const std::string bytes = ReadFile(f.path());
  const auto* h = reinterpret_cast<const uint8_t*>(bytes.data()) + 1536;  // after the directory's root page
  EXPECT_EQ(cdx::Get32(h), 2560u) << "root page follows the header";
  EXPECT_EQ(cdx::Get32(h + 4), cdx::kNoPage);
  EXPECT_EQ(cdx::Get16(h + 12), 20);
  EXPECT_EQ(h[14], 32 + 64 + 1 + 8);
  EXPECT_EQ(cdx::Get16(h + 502), 1);
  EXPECT_EQ(cdx::Get16(h + 504), 12 + 11);
  EXPECT_EQ(cdx::Get16(h + 506), 11);
  EXPECT_EQ(cdx::Get16(h + 510), 12);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h) + 512, 23),
            std::string("UPPER(NAME)\0!DELETED()\0", 23));
  // The directory: key length 10, one entry naming the header's offset.
  const auto* d = reinterpret_cast<const uint8_t*>(bytes.data());
  EXPECT_EQ(cdx::Get32(d), 1024u);
  EXPECT_EQ(cdx::Get16(d + 12), 10);
  cdx::Node dir;
  ASSERT_EQ(cdx::DecodePage(d + 1024, 1024, 10, ' ', dir), "");
  ASSERT_EQ(dir.count(), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(dir.key(0)), 10), "NAME      ");
  EXPECT_EQ(dir.recnos[0], 1536u);
}

TEST(CdxCache, StaysWithinItsBound) {
  CdxFile f({CharTag("T", 20)});
  f.Write([&] {
    CdxEntries entries;
    for (uint32_t r = 1; r <= 20000; ++r) entries.emplace_back(Pad(std::to_string(r * 7919 % 20011), 20), r);
    f.index().BuildTag(f.tag("T"), std::move(entries));
  });
  auto& cache = cdx::PageCache::Instance();
  cache.SetCapacity(64 << 10);
  f.index().DropCache();
  EXPECT_EQ(Walk(f.tag("T")).size(), 20000u);
  EXPECT_LE(cache.bytes(), size_t(64 << 10));
  EXPECT_GT(cache.bytes(), size_t(32 << 10));
  cache.SetCapacity(cdx::PageCache::kDefaultCapacity);
  f.Close();
  EXPECT_EQ(cache.bytes(), 0u) << "a closed index leaves nothing behind";
}

}  // namespace
}  // namespace ks::test
