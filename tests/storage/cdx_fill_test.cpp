// Page fill of a tag built by single inserts: keys that arrive in rising
// order (at the end of the tag, or at the end of several runs that grow
// side by side, as documents of several firms do) leave full pages behind,
// and so do falling ones; random keys keep pages well above half full.
// The fill is what the tag check reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>

#include "cdx_fixture.h"

namespace ks::test {
namespace {

enum class Order { Rising, RisingRuns, Falling, Random };

struct FillCase {
  const char* title;
  int key_length;
  Order order;
  double min_leaf_fill;
  int entries;  // enough for many pages: the last page of a run may be short
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.title; }

constexpr int kEntries = 4000;
constexpr int kRuns = 5;

// Entry i's key: a run number, blanks in the middle (as the padded
// document number text leaves them), then the rising part.
std::string KeyOf(const FillCase& c, int run, int n) {
  char head[16], tail[16];
  std::snprintf(head, sizeof head, "%4d", run);
  std::snprintf(tail, sizeof tail, "%08d", n);
  std::string key = head;
  key.resize(size_t(c.key_length - 8), ' ');
  return key + tail;
}

std::vector<std::pair<std::string, uint32_t>> Arrivals(const FillCase& c) {
  std::vector<std::pair<std::string, uint32_t>> out;
  std::mt19937 rng(11);
  const int entries = c.entries;
  for (int i = 0; i < entries; ++i) {
    const uint32_t recno = uint32_t(i) + 1;
    switch (c.order) {
      case Order::Rising: out.emplace_back(KeyOf(c, 0, i), recno); break;
      case Order::RisingRuns: out.emplace_back(KeyOf(c, i % kRuns, i / kRuns), recno); break;
      case Order::Falling: out.emplace_back(KeyOf(c, 0, entries - i), recno); break;
      case Order::Random: out.emplace_back(KeyOf(c, int(rng() % kRuns), int(rng() % 1000000)), recno); break;
    }
  }
  return out;
}

class CdxFillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(CdxFillTest, InsertsLeavePagesFullAndTheTreeWhole) {
  const FillCase& c = GetParam();
  CdxFile f({CharTag("T", c.key_length)});
  std::set<std::pair<std::string, uint32_t>> model;
  const auto arrivals = Arrivals(c);
  f.Write([&] {
    for (const auto& [key, recno] : arrivals) {
      ASSERT_TRUE(f.tag("T")->Insert(key, recno));
      model.insert({key, recno});
    }
  });
  f.Reopen();
  engine::CdxTag* tag = f.tag("T");
  ASSERT_EQ(tag->CheckAndList(), CdxEntries(model.begin(), model.end()));
  const engine::CdxFill fill = tag->Fill();
  EXPECT_EQ(fill.entries, uint64_t(c.entries));
  EXPECT_GE(fill.leaf_fill, c.min_leaf_fill) << fill.leaf_pages << " leaves";
  EXPECT_LE(fill.leaf_fill, 1.0);
  EXPECT_GT(fill.interior_pages, 0u);
  // Interior pages of long keys hold two or three entries: one of them
  // alone would be a third or half empty.
  EXPECT_GE(fill.interior_fill, c.order == Order::Random ? 0.5 : 0.6);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, CdxFillTest,
    ::testing::Values(FillCase{"rising_short_keys", 12, Order::Rising, 0.9, 30000},
                      FillCase{"rising_document_keys", 148, Order::Rising, 0.9, kEntries},
                      FillCase{"rising_runs_short_keys", 12, Order::RisingRuns, 0.9, 30000},
                      FillCase{"rising_runs_document_keys", 148, Order::RisingRuns, 0.9, kEntries},
                      FillCase{"rising_runs_longest_keys", 240, Order::RisingRuns, 0.9, kEntries},
                      FillCase{"falling_document_keys", 148, Order::Falling, 0.9, kEntries},
                      FillCase{"random_short_keys", 12, Order::Random, 0.7, 30000},
                      FillCase{"random_document_keys", 148, Order::Random, 0.7, kEntries}),
    [](const auto& info) { return std::string(info.param.title); });

// A tag filled by the bulk load reports full pages too.
TEST(CdxFill, ABulkLoadedTagIsFull) {
  CdxFile f({CharTag("T", 20)});
  CdxEntries entries;
  for (int i = 0; i < kEntries; ++i) entries.emplace_back(Pad("K" + std::to_string(100000 + i), 20), i + 1);
  f.Write([&] { f.index().BuildTag(f.tag("T"), CdxEntries(entries)); });
  const engine::CdxFill fill = f.tag("T")->Fill();
  EXPECT_EQ(fill.entries, uint64_t(kEntries));
  EXPECT_GE(fill.leaf_fill, 0.95);
}

}  // namespace
}  // namespace ks::test
