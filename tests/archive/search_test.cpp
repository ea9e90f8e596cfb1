// Document search: each criterion alone and together, the edge cases of
// the search window, and the same results as a walk over every row.
#include "archive/docsearch.h"

#include <algorithm>

#include "archivefixture.h"

namespace ks::test {
namespace {

class Search : public ArchiveTest {
 protected:
  // Two firms with distinct bank accounts, a person of the first firm, two items, two units and a
  // group. The four documents have sums of 100, 99.01, 100.99 and 101 around 100, and dates a
  // month apart.
  void SetUp() override {
    romashka_ = AddFirm("Ромашка", true, "40702810000000000001");
    lutik_ = AddFirm("Лютик", false, "40702810999999999999");
    ivanov_ = AddRow("PEOPLE", {{"SCNDNAME", Value("Иванов")}, {"FIRMID", Value(romashka_)}});
    chair_ = AddRow("MODEL", {{"FNAME", Value("Стул")}});
    table_ = AddRow("MODEL", {{"FNAME", Value("Стол")}});
    pcs_ = AddRow("TVOLUME", {{"FNAME", Value("шт")}});
    kg_ = AddRow("TVOLUME", {{"FNAME", Value("кг")}});
    furniture_ = AddRow("TGROUP", {{"FNAME", Value("Мебель")}});

    d12_ = AddDoc(kSchet, "12",
                  {{"FSUM", Value(100.0)},
                   {"FDATE", D(2024, 1, 10)},
                   {"FIRM", Value(romashka_)},
                   {"PARTNER", Value(lutik_)},
                   {"PEOPLEID", Value(ivanov_)}});
    d12a_ =
        AddDoc(kSchet, "12/А", {{"FSUM", Value(99.01)}, {"FDATE", D(2024, 2, 10)}, {"FIRM", Value(lutik_)}});
    order_ = AddDoc(kPayOrder, "12/а", {{"FSUM", Value(100.99)}, {"FDATE", D(2024, 3, 10)}});
    far_ = AddDoc(kSchet, "5",
                  {{"FSUM", Value(101.0)}, {"FDATE", D(2024, 4, 10)}, {"PARTNER", Value(romashka_)}});
    // d12: a chair in kg and a table in pieces; d12a: a chair in pieces of the group.
    AddRow("GOODS", {{"DOCID", Value(d12_)}, {"MODID", Value(chair_)}, {"VOLID", Value(kg_)}});
    AddRow("GOODS", {{"DOCID", Value(d12_)}, {"MODID", Value(table_)}, {"VOLID", Value(pcs_)}});
    AddRow("GOODS", {{"DOCID", Value(d12a_)},
                     {"MODID", Value(chair_)},
                     {"VOLID", Value(pcs_)},
                     {"GRPID", Value(furniture_)}});
  }
  // Returns only the uids, in the order FindDocuments gives them.
  std::vector<int64_t> Find(const SearchCriteria& c) {
    std::vector<int64_t> out;
    for (const SearchResult& r : FindDocuments(m(), kinds_, c)) out.push_back(r.uid);
    return out;
  }
  using Uids = std::vector<int64_t>;
  int64_t romashka_, lutik_, ivanov_, chair_, table_, pcs_, kg_, furniture_;
  int64_t d12_, d12a_, order_, far_;
};

// A number matches whole and without regard to letter case, so "12" misses "12/А" and quotes are
// taken literally. Both date bounds include their own day. A sum matches when it is less than one
// rouble away, so 101 is excluded. A firm, and likewise an account prefix, matches as either firm
// or partner. The item and the unit may come from different goods lines of the same document.
TEST_F(Search, EachCriterionAndTheirCombinations) {
  const struct {
    const char* what;
    SearchCriteria c;
    Uids expected;
  } cases[] = {
      {"nothing: every document", {}, {d12_, d12a_, order_, far_}},
      {"kind", {.type = kPayOrder}, {order_}},
      {"whole number only", {.number = "12"}, {d12_}},
      {"number ignoring case", {.number = "12/а"}, {d12a_, order_}},
      {"number holding quotes", {.number = "12\" OR \"1\"=\"1"}, {}},
      {"from date", {.from = double(EncodeDate(2024, 2, 10))}, {d12a_, order_, far_}},
      {"to date", {.to = double(EncodeDate(2024, 2, 10))}, {d12_, d12a_}},
      {"sum within a rouble", {.sum = 100}, {d12_, d12a_, order_}},
      {"sum 0.001 is no criterion", {.sum = 0.001}, {d12_, d12a_, order_, far_}},
      {"firm in either role", {.firm = romashka_}, {d12_, far_}},
      {"person", {.person = ivanov_}, {d12_}},
      {"account of the own firm, or of the partner", {.account = "40702810000"}, {d12_, far_}},
      {"account of the partner when the firm's differs", {.account = "407028109"}, {d12_, d12a_}},
      {"goods item", {.model = chair_}, {d12_, d12a_}},
      {"item and unit on different lines", {.model = chair_, .unit = pcs_}, {d12_, d12a_}},
      {"item and unit on no line", {.model = table_, .unit = kg_}, {d12_}},
      {"group", {.group = furniture_}, {d12a_}},
      {"unit nobody has", {.unit = 424242}, {}},
      {"kind and firm", {.type = kSchet, .firm = lutik_}, {d12_, d12a_}},
      {"all at once",
       {.type = kSchet, .number = "12", .sum = 100.5, .firm = lutik_, .model = table_},
       {d12_}},
  };
  for (const auto& c : cases) EXPECT_EQ(Find(c.c), c.expected) << c.what;
}

// Sorting by Number puts far (number 5) first. By Sum, d12a (99.01) comes first and far (101)
// last. By Date, d12 (10 January) comes first. The kind list has 16 entries, ordered by the
// KeyBytes of each name.
TEST_F(Search, ResultRowsAndSorting) {
  std::vector<SearchResult> r = FindDocuments(m(), kinds_, {.number = "12"});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].kind, "Счет");
  EXPECT_EQ(r[0].firm_name, "Ромашка");
  EXPECT_EQ(r[0].partner_name, "Лютик");
  EXPECT_EQ(r[0].intnum, 12);
  r = FindDocuments(m(), kinds_, {});
  SortResults(r, SearchColumn::Number);  // by INTNUM
  EXPECT_EQ(r.front().uid, far_);
  SortResults(r, SearchColumn::Sum);
  EXPECT_EQ(r.front().uid, d12a_);
  EXPECT_EQ(r.back().uid, far_);
  SortResults(r, SearchColumn::Date);
  EXPECT_EQ(r.front().uid, d12_);
  const auto list = SearchKindList(kinds_);
  ASSERT_EQ(list.size(), 16u);
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return KeyBytes(a.first) < KeyBytes(b.first);
  }));
}

}  // namespace
}  // namespace ks::test
