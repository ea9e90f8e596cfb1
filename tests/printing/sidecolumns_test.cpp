// Bands beside an earlier band: a data section laid out in a column that
// starts inside the anchor band, the flow going on below the lower of the
// two, a column that reaches the page's bottom going on in the flow of the
// next page at its offset, and the attributes refused where they make no
// sense.
#include <gtest/gtest.h>

#include "reportfixture.h"

namespace ks::report::test {
namespace {

// A 40 mm title with the table on the left; the accounting entry's two
// columns beside it from 5 mm down, 20 and 35 mm from the left margin;
// then a closing band in the flow.
const char* kBeside = R"(
  <band type="title" name="Лицевая" height="40"><text name="Таблица" x="0" y="0" width="18" height="40">Т</text></band>
  <band type="header" name="ДебетШапка" height="5" beside="Лицевая" x="20" y="5">
    <text name="Дебет" x="0" y="0" width="15" height="5">Д</text>
  </band>
  <band type="masterdata" name="Дебет" height="5" dataset="D" beside="Лицевая" x="20" y="5">
    <text name="Д" x="0" y="0" width="15" height="5">[D.NAME]</text>
  </band>
  <band type="header" name="КредитШапка" height="5" beside="Лицевая" x="35" y="5">
    <text name="Кредит" x="0" y="0" width="15" height="5">К</text>
  </band>
  <band type="masterdata" name="Кредит" height="5" dataset="K" beside="Лицевая" x="35" y="5">
    <text name="К" x="0" y="0" width="15" height="5">[K.NAME]</text>
  </band>
  <band type="footer" name="Конец" height="5"><text name="Подписи" x="0" y="0" width="80" height="5">П</text></band>
)";

std::vector<std::pair<double, double>> Positions(const Page& page, const std::string& name) {
  std::vector<std::pair<double, double>> out;
  for (const PageItem& item : page.items)
    if (const auto* t = std::get_if<PageText>(&item); t && t->name == name)
      out.emplace_back(t->box.x, t->box.y);
  return out;
}

TEST(SideColumnsTest, SectionsStandBesideTheirAnchorAndTheFlowGoesOnBelowTheLowerOne) {
  struct Case {
    int debit_rows, credit_rows;
    double closing_y;  // the flow's next band: below the title or below the longer column
  };
  const Case kCases[] = {{2, 1, 50}, {0, 0, 50}, {7, 2, 55}, {2, 8, 60}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.debit_rows) + "/" + std::to_string(c.credit_rows));
    Engine engine;
    MemoryDataset debit = Rows(c.debit_rows), credit = Rows(c.credit_rows);
    engine.input.datasets.Add("D", &debit);
    engine.input.datasets.Add("K", &credit);
    const PreparedReport report = engine.Run(Ksr(kBeside));
    ASSERT_EQ(report.pages.size(), 1u);
    const Page& page = report.pages[0];
    EXPECT_EQ(Positions(page, "Дебет"), (std::vector<std::pair<double, double>>{{30, 15}}));
    EXPECT_EQ(Positions(page, "Кредит"), (std::vector<std::pair<double, double>>{{45, 15}}));
    const auto debit_rows = Positions(page, "Д"), credit_rows = Positions(page, "К");
    ASSERT_EQ(debit_rows.size(), size_t(c.debit_rows));
    ASSERT_EQ(credit_rows.size(), size_t(c.credit_rows));
    for (int i = 0; i < c.debit_rows; ++i) EXPECT_EQ(debit_rows[i], std::make_pair(30.0, 20.0 + 5 * i));
    for (int i = 0; i < c.credit_rows; ++i) EXPECT_EQ(credit_rows[i], std::make_pair(45.0, 20.0 + 5 * i));
    EXPECT_EQ(Positions(page, "Подписи"), (std::vector<std::pair<double, double>>{{10, c.closing_y}}));
  }
}

TEST(SideColumnsTest, AColumnReachingThePageBottomGoesOnInTheFlowOfTheNextPageLosingNoRow) {
  Engine engine;
  // 90 mm down to the bottom: the column starts at 15 mm, its header takes 5, so 14
  // rows fit on page 1 (20..85); the other 6 go on page 2 at the column's offset.
  MemoryDataset debit = Rows(20), credit = Rows(0);
  engine.input.datasets.Add("D", &debit);
  engine.input.datasets.Add("K", &credit);
  const PreparedReport report = engine.Run(Ksr(kBeside));
  ASSERT_EQ(report.pages.size(), 2u);
  const auto first = Positions(report.pages[0], "Д"), second = Positions(report.pages[1], "Д");
  ASSERT_EQ(first.size(), 14u);
  ASSERT_EQ(second.size(), 6u);
  EXPECT_EQ(first.back(), std::make_pair(30.0, 85.0));
  EXPECT_EQ(second.front(), std::make_pair(30.0, 10.0));
  EXPECT_EQ(Texts(report.pages[1])[0], "Строка 15");
  // The credit column's anchor is on page 1: on page 2 it is in the flow.
  EXPECT_EQ(Positions(report.pages[1], "Кредит"), (std::vector<std::pair<double, double>>{{45, 40}}));
}

TEST(SideColumnsTest, BesideNeedsAnEarlierBandAndItsOffsetsNeedBeside) {
  const struct {
    const char* band;
    const char* message;
  } kCases[] = {
      {R"(<band type="header" height="5" beside="Нет" x="1" y="1"/>
          <band type="masterdata" height="5" dataset="D"/>)",
       "выше нет полосы \"Нет\""},
      {R"(<band type="header" height="5" x="1"/><band type="masterdata" height="5" dataset="D"/>)",
       "вместе с beside"},
      {R"(<band type="title" name="А" height="5"/><band type="summary" height="5" beside="А"/>)", "beside"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.band);
    try {
      Parse(Ksr(c.band));
      ADD_FAILURE() << "accepted";
    } catch (const TemplateError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace ks::report::test
