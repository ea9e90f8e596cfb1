// The process's page cache: lookups by owner and offset, the memory bound,
// which pages eviction keeps, and dropping an owner's pages.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "storage/engine/cdx_cache.h"

namespace ks::test {
namespace {

using engine::cdx::Node;
using engine::cdx::PageCache;

std::shared_ptr<Node> Page(uint32_t offset) {
  auto node = std::make_shared<Node>();
  node->offset = offset;
  node->key_length = 10;
  node->keys.assign(10, uint8_t('a'));
  node->recnos.push_back(offset);
  return node;
}

class PageCacheTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (uint64_t owner : owners_) cache_.DropOwner(owner);
    cache_.SetCapacity(PageCache::kDefaultCapacity);
  }
  uint64_t Owner() { return owners_.emplace_back(cache_.NewOwner()); }
  PageCache& cache_ = PageCache::Instance();
  std::vector<uint64_t> owners_;
};

TEST_F(PageCacheTest, FindsEachPageByOwnerAndOffsetThroughGrowthAndErasure) {
  const uint64_t a = Owner(), b = Owner();
  // Enough pages to grow the table several times; offsets of two owners
  // coincide.
  for (uint32_t i = 1; i <= 5000; ++i) {
    cache_.Put(a, i * 512, Page(i));
    cache_.Put(b, i * 512, Page(100000 + i));
  }
  for (uint32_t i = 1; i <= 5000; i += 3) cache_.Erase(a, i * 512);
  for (uint32_t i = 1; i <= 5000; ++i) {
    const auto from_a = cache_.Get(a, i * 512);
    const bool erased = i % 3 == 1;
    EXPECT_EQ(from_a == nullptr, erased) << i;
    if (from_a) {
      EXPECT_EQ(from_a->recnos[0], i);
    }
    const auto from_b = cache_.Get(b, i * 512);
    ASSERT_NE(from_b, nullptr) << i;
    EXPECT_EQ(from_b->recnos[0], 100000 + i);
  }
  EXPECT_EQ(cache_.Get(a, 5001 * 512), nullptr);
  // A page put again replaces the old one and counts its memory once.
  const size_t before = cache_.bytes();
  cache_.Put(b, 512, Page(7));
  EXPECT_EQ(cache_.Get(b, 512)->recnos[0], 7u);
  EXPECT_EQ(cache_.bytes(), before);
}

TEST_F(PageCacheTest, StaysWithinItsCapacityAndKeepsPagesInUse) {
  const uint64_t owner = Owner();
  const size_t page_bytes = Page(1)->MemoryBytes();
  cache_.SetCapacity(page_bytes * 100);
  // A hot page read between every put survives a stream of cold pages
  // many times the cache's size.
  cache_.Put(owner, 512, Page(1));
  for (uint32_t i = 2; i <= 2000; ++i) {
    cache_.Put(owner, i * 512, Page(i));
    ASSERT_NE(cache_.Get(owner, 512), nullptr) << "the hot page was evicted at " << i;
    ASSERT_LE(cache_.bytes(), page_bytes * 100);
  }
  EXPECT_NE(cache_.Get(owner, 2000 * 512), nullptr) << "the page just put stays";
  EXPECT_EQ(cache_.Get(owner, 2 * 512), nullptr) << "an old cold page went";
  // A capacity below one page still holds the page just put.
  cache_.SetCapacity(1);
  cache_.Put(owner, 4096 * 512, Page(4096));
  EXPECT_NE(cache_.Get(owner, 4096 * 512), nullptr);
}

TEST_F(PageCacheTest, DroppingAnOwnerLeavesOtherOwnersPages) {
  const uint64_t a = Owner(), b = Owner();
  for (uint32_t i = 1; i <= 300; ++i) {
    cache_.Put(a, i * 512, Page(i));
    cache_.Put(b, i * 512, Page(i));
  }
  const size_t both = cache_.bytes();
  cache_.DropOwner(a);
  EXPECT_EQ(cache_.bytes(), both / 2);
  for (uint32_t i = 1; i <= 300; ++i) {
    EXPECT_EQ(cache_.Get(a, i * 512), nullptr);
    EXPECT_NE(cache_.Get(b, i * 512), nullptr);
  }
  cache_.DropOwner(b);
  EXPECT_EQ(cache_.bytes(), 0u);
  // Freed slots serve new pages.
  cache_.Put(a, 512, Page(1));
  EXPECT_NE(cache_.Get(a, 512), nullptr);
}

}  // namespace
}  // namespace ks::test
