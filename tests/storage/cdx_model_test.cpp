// The tree against a plain sorted set: thousands of random inserts and
// removes with page splits, merges and emptied pages, checked in full after
// every batch, after reopening from disk and against a bulk load.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "cdx_fixture.h"
#include "storage/engine/cdx_format.h"

namespace ks::test {
namespace {

using engine::CdxPosition;

// One parameter set for the model test: the tag to build and an optional cache capacity installed
// before the index file is opened.
struct ModelCase {
  const char* title;
  engine::CdxTagDesc desc;
  // Zero leaves the capacity in force; any other value goes to CdxIndex::SetCacheCapacity, and
  // TearDown puts back 16 MiB afterwards.
  size_t cache_bytes;  // 0 = default
};
// Lets gtest name a failing case by its title instead of dumping the struct's bytes.
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.title; }

// Numeric tags get NumKey of a multiple of 0.25 in [-250, 250]: rng() % 2001 gives 0..2000, minus
// 1000 gives -1000..1000, divided by 4. Character keys draw a length from 0 to key_length. Up to
// 12 characters come from the alphabet, and any beyond come from 'a'..'c'. For example, on a
// 240-byte tag a drawn length of 100 gives 12 alphabet bytes and 88 lowercase ones. Shorter tags
// never reach the lowercase tail.
std::string RandomKey(std::mt19937& rng, const engine::CdxTagDesc& desc) {
  if (desc.kind == engine::KeyKind::Numeric) return NumKey(double(int(rng() % 2001) - 1000) / 4);
  // Few distinct first letters and varied lengths: shared prefixes,
  // duplicates and trailing blanks; Cyrillic CP1251 bytes among them.
  static const char kAlphabet[] = "ABC\xC0\xC1\xDF 0";
  // A drawn length of 0 hands Pad an empty string.
  const int length = int(rng() % uint32_t(desc.key_length + 1));
  std::string key;
  // sizeof kAlphabet - 1 leaves out the terminating NUL, so it is never picked.
  for (int i = 0; i < length && i < 12; ++i) key += kAlphabet[rng() % (sizeof kAlphabet - 1)];
  if (length > 12) key += std::string(size_t(length - 12), char('a' + rng() % 3));
  return Pad(key, size_t(desc.key_length));
}

class CdxModelTest : public ::testing::TestWithParam<ModelCase> {
 protected:
  // Runs even after a failed assertion, so a TinyCache case's 2048-byte capacity cannot carry over
  // into later tests.
  void TearDown() override { engine::CdxIndex::SetCacheCapacity(16u << 20); }
};

TEST_P(CdxModelTest, RandomInsertsAndRemovesMatchASortedSet) {
  const ModelCase& c = GetParam();
  if (c.cache_bytes) engine::CdxIndex::SetCacheCapacity(c.cache_bytes);
  CdxFile f({c.desc});
  std::mt19937 rng(20240611);
  // The reference: (key, recno) pairs in ascending order, which is the order CheckAndList must
  // reproduce.
  std::set<std::pair<std::string, uint32_t>> model;
  uint32_t next_recno = 1;

  // Checks the tree three ways. CheckAndList must equal the model. A backward Walk, reversed, must
  // equal the forward Walk. The forward Walk must equal the listing, after reversing it on
  // descending tags, whose walk runs opposite to the listed order. An ASSERT here only leaves the
  // lambda, so the test itself goes on.
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    engine::CdxTag* tag = f.index().TagAt(0);
    const CdxEntries listed = tag->CheckAndList();
    ASSERT_EQ(listed, CdxEntries(model.begin(), model.end()));
    CdxEntries forward = Walk(tag, true), backward = Walk(tag, false);
    std::reverse(backward.begin(), backward.end());
    ASSERT_EQ(backward, forward);
    if (c.desc.descending) std::reverse(forward.begin(), forward.end());
    ASSERT_EQ(forward, listed);
  };

  // 40 batches of 150 operations each make 6000 changes before the final emptying.
  for (int batch = 0; batch < 40; ++batch) {
    // Phases: mostly inserts, then mostly removes (pages empty and merge),
    // then mixed.
    const int insert_percent = batch < 15 ? 85 : batch < 28 ? 20 : 55;
    // Every change sits inside Write; ChangesOutsideAWriteSectionAreRefused shows that Insert or
    // Remove outside it throws.
    f.Write([&] {
      engine::CdxTag* tag = f.index().TagAt(0);
      for (int op = 0; op < 150; ++op) {
        // With an empty model an insert is forced, since there is nothing to remove.
        if (int(rng() % 100) < insert_percent || model.empty()) {
          const std::string key = RandomKey(rng, c.desc);
          // One insert in four reuses a random number from 1..100000. Such a pair may already
          // exist, or may clash with a later next_recno value, which exercises refused duplicates.
          const uint32_t recno = rng() % 4 == 0 ? rng() % 100000 + 1 : next_recno++;
          // On a unique tag any entry with the same key makes Insert refuse; otherwise only the
          // identical pair does. Insert must return true exactly when the pair was not taken.
          const bool taken = c.desc.unique ? std::any_of(model.begin(), model.end(),
                                                         [&](const auto& e) { return e.first == key; })
                                           : model.count({key, recno}) > 0;
          ASSERT_EQ(tag->Insert(key, recno), !taken);
          if (!taken) model.insert({key, recno});
        } else {
          // Picks an entry uniformly by index; std::next walks the set linearly.
          auto it = std::next(model.begin(), ptrdiff_t(rng() % model.size()));
          ASSERT_TRUE(tag->Remove(it->first, it->second));
          // Removing the same pair a second time must report false, so removal is exact.
          ASSERT_FALSE(tag->Remove(it->first, it->second));
          model.erase(it);
        }
      }
    });
    check("after a batch");
    // Batches 9, 19, 29 and 39 reopen the file, so the on-disk tree is checked four times.
    if (batch % 10 == 9) {
      f.Reopen();
      check("after reopening");
    }
  }

  // Everything out: the tree shrinks to an empty root and the freed pages
  // serve the next inserts without growing the file.
  f.Write([&] {
    for (const auto& [k, r] : model) ASSERT_TRUE(f.index().TagAt(0)->Remove(k, r));
  });
  model.clear();
  check("emptied");
  // The size is taken with the tree empty. The 300 inserts that follow must be served from freed
  // pages, so the size must not change.
  const auto size = std::filesystem::file_size(f.path());
  f.Write([&] {
    for (int i = 0; i < 300; ++i) {
      const std::string key = RandomKey(rng, c.desc);
      // Unique tags may refuse some of these keys, so only accepted pairs enter the model.
      // next_recno advances regardless, so no pair repeats.
      if (f.index().TagAt(0)->Insert(key, next_recno)) model.insert({key, next_recno});
      ++next_recno;
    }
  });
  check("refilled");
  EXPECT_EQ(std::filesystem::file_size(f.path()), size);
}

// Char240 uses the longest key length Create accepts (241 is refused in
// CreateRefusesBadDescriptions). Char1 uses the shortest. TinyCache runs the Char10 tag with a
// 2048-byte cache.
INSTANTIATE_TEST_SUITE_P(Tags, CdxModelTest,
                         ::testing::Values(ModelCase{"Char10", CharTag("T", 10), 0},
                                           ModelCase{"Char1", CharTag("T", 1), 0},
                                           ModelCase{"Char240", CharTag("T", 240), 0},
                                           ModelCase{"Numeric", NumTag("T"), 0},
                                           ModelCase{"Unique", CharTag("T", 6, true), 0},
                                           ModelCase{"Descending", CharTag("T", 8, false, true), 0},
                                           ModelCase{"TinyCache", CharTag("T", 10), 2048}),
                         [](const auto& info) { return std::string(info.param.title); });

// Keys are decimal numbers from 0 to n/3, padded, with record numbers 1..n, sorted as (key, recno)
// strings. For n = 5000 the keys run 0..1666, about three records per key. Being strings, "10"
// sorts before "2".
CdxEntries SortedEntries(int n, uint32_t seed, int key_length) {
  std::mt19937 rng(seed);
  CdxEntries entries;
  for (int i = 0; i < n; ++i) {
    std::string key = std::to_string(rng() % uint32_t(n / 3 + 1));
    entries.emplace_back(Pad(key, size_t(key_length)), uint32_t(i + 1));
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

TEST(CdxBuild, BulkLoadEqualsInsertsAndKeepsWorking) {
  const CdxEntries entries = SortedEntries(5000, 7, 12);
  CdxFile f({CharTag("BULK", 12), CharTag("ONEBYONE", 12)});
  f.Write([&] {
    // BuildTag takes its entries by value, so a copy is passed and entries stays intact for the
    // comparisons.
    f.index().BuildTag(f.tag("BULK"), CdxEntries(entries));
    for (const auto& [k, r] : entries) f.tag("ONEBYONE")->Insert(k, r);
  });
  EXPECT_EQ(f.tag("BULK")->CheckAndList(), entries);
  EXPECT_EQ(f.tag("ONEBYONE")->CheckAndList(), entries);
  // Covers prefixes ("1", "12"), the largest drawable key "1666", a key past every digit ("x") and
  // the empty key. Both builds must give the same result and position.
  for (const char* key : {"1", "12", "999", "1666", "x", ""}) {
    CdxPosition a, b;
    EXPECT_EQ(f.tag("BULK")->Seek(key, a), f.tag("ONEBYONE")->Seek(key, b)) << key;
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.recno, b.recno);
  }
  // Full pages of the bulk load split on the next inserts.
  std::set<std::pair<std::string, uint32_t>> model(entries.begin(), entries.end());
  f.Write([&] {
    // Record numbers 6000..6999 lie above the bulk load's 1..5000, so no pair repeats and every
    // insert must succeed. Keys are r % 1700, e.g. 6000 gives "900".
    for (uint32_t r = 6000; r < 7000; ++r) {
      const std::string key = Pad(std::to_string(r % 1700), 12);
      ASSERT_TRUE(f.tag("BULK")->Insert(key, r));
      model.insert({key, r});
    }
  });
  // Reopening checks the split pages from disk rather than from memory.
  f.Reopen();
  EXPECT_EQ(f.tag("BULK")->CheckAndList(), CdxEntries(model.begin(), model.end()));
}

TEST(CdxBuild, RebuildReusesPagesAndSortsItsInput) {
  CdxFile f({CharTag("T", 12), CharTag("U", 12, true)});
  CdxEntries entries = SortedEntries(20000, 11, 12);
  f.Write([&] { f.index().BuildTag(f.tag("T"), CdxEntries(entries)); });
  const auto size = std::filesystem::file_size(f.path());
  CdxEntries shuffled = entries;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
  // Trailing blanks are trimmed and the order is shuffled; the rebuild must pad and sort back to
  // exactly entries.
  for (auto& e : shuffled) e.first.resize(e.first.find_last_not_of(' ') + 1);  // short keys are padded
  f.Write([&] { f.index().BuildTag(f.tag("T"), std::move(shuffled)); });
  // Equal size means the rebuild reused the old tree's pages instead of appending new ones.
  EXPECT_EQ(std::filesystem::file_size(f.path()), size);
  EXPECT_EQ(f.tag("T")->CheckAndList(), entries);

  // A unique tag keeps the first record of each key.
  f.Write([&] { f.index().BuildTag(f.tag("U"), CdxEntries(entries)); });
  CdxEntries firsts;
  // entries is sorted by key and then recno, so the first of each key run holds the lowest record
  // number.
  for (const auto& e : entries)
    if (firsts.empty() || firsts.back().first != e.first) firsts.push_back(e);
  EXPECT_EQ(f.tag("U")->CheckAndList(), firsts);

  // Building an empty tag leaves an empty tree.
  f.Write([&] { f.index().BuildTag(f.tag("T"), {}); });
  EXPECT_TRUE(f.tag("T")->CheckAndList().empty());
  CdxPosition pos;
  EXPECT_FALSE(f.tag("T")->First(pos));
}

TEST(CdxBuild, ManyTagsMakeADeeperDirectory) {
  std::vector<engine::CdxTagDesc> descs;
  // Key lengths cycle through 4..8.
  for (int i = 0; i < 120; ++i) descs.push_back(CharTag("TAG" + std::to_string(i), 4 + i % 5));
  CdxFile f(descs);
  f.Write([&] {
    for (int i = 0; i < 120; ++i) f.index().TagAt(i)->Insert(std::to_string(i), uint32_t(i + 1));
  });
  f.Reopen();
  ASSERT_EQ(f.index().TagCount(), 120);
  for (int i = 0; i < 120; ++i) {
    // The lower-case lookup checks that tag names match without regard to case.
    engine::CdxTag* tag = f.tag("tag" + std::to_string(i));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->desc().key_length, 4 + i % 5);
    ASSERT_EQ(tag->CheckAndList().size(), 1u);
    EXPECT_EQ(tag->CheckAndList()[0].second, uint32_t(i + 1));
  }
}

// Levels from the root to a leaf, read from the file's bytes.
int TreeDepth(const std::filesystem::path& path, uint32_t header, int key_length) {
  const std::string bytes = ReadFile(path);
  const auto* base = reinterpret_cast<const uint8_t*>(bytes.data());
  // Reads the root page's offset as a 32-bit value at the given header position.
  uint32_t offset = engine::cdx::Get32(base + header);
  for (int depth = 1;; ++depth) {
    engine::cdx::Node node;
    // A non-empty result from DecodePage is treated as failure, reported as -1.
    if (!engine::cdx::DecodePage(base + offset, offset, key_length, ' ', node).empty()) return -1;
    if (node.leaf()) return depth;
    // Descends through the first child; every path from root to leaf is the same length, so one
    // path gives the depth.
    offset = node.children.front();
  }
}

// With 240-byte keys an interior page holds two entries and a leaf one or
// two keys; inserts that keep landing beside earlier ones must not stack up
// levels of single-child pages.
TEST(CdxLongKeys, TreesStayShallow) {
  CdxFile f({CharTag("T", 240)});
  std::set<std::pair<std::string, uint32_t>> model;
  f.Write([&] {
    for (uint32_t i = 0; i < 3000; ++i) {
      char head[16];
      // Odd i count up and even i count down from 500000000, so inserts land at two moving spots.
      // For example, i = 3 gives "0000000003" and i = 2 gives "0499999998".
      std::snprintf(head, sizeof head, "%010u", i % 2 ? i : 500000000 - i);
      std::string key(240, 'z');
      // Copies the 10 digits only, leaving snprintf's NUL out of the key.
      std::memcpy(key.data(), head, 10);
      ASSERT_TRUE(f.tag("T")->Insert(key, i + 1));
      model.insert({key, i + 1});
    }
  });
  EXPECT_EQ(f.tag("T")->CheckAndList(), CdxEntries(model.begin(), model.end()));
  // The file is closed before its bytes are read directly.
  f.Close();
  const int depth = TreeDepth(f.path(), 1536, 240);
  EXPECT_GT(depth, 10);
  EXPECT_LE(depth, 20);
}

TEST(CdxIndexUse, ChangesOutsideAWriteSectionAreRefused) {
  CdxFile f({CharTag("T", 4)});
  EXPECT_THROW(f.tag("T")->Insert("A", 1), std::logic_error);
  f.Write([&] { f.tag("T")->Insert("A", 1); });
  // The refused Remove must leave the entry in place, as the size check confirms.
  EXPECT_THROW(f.tag("T")->Remove("A", 1), std::logic_error);
  EXPECT_EQ(f.tag("T")->CheckAndList().size(), 1u);
}

}  // namespace
}  // namespace ks::test
