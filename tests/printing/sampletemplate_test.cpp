// The sample register template of the format description, prepared as the
// program would: its directives listed, its groups and totals filled.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/date.h"
#include "printing/templatelist.h"
#include "reportfixture.h"

namespace ks::report::test {
namespace {

// Falls back to the working directory when KS_SOURCE_DIR is unset, so the data path is then
// relative to where the test runs.
std::filesystem::path DataFolder() {
  const char* source = std::getenv("KS_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "tests/printing/data";
}

TEST(SampleTemplateTest, RegisterOfPaymentOrders) {
  // The data folder must hold exactly one matching template, listed under the standard name with
  // the standalone and fixed-font-size flags from its directives.
  const TemplateList list = ScanTemplates("r0Ad", DataFolder(), {{".ksr", kDeviceReport, true}});
  ASSERT_EQ(list.Size(), 1u);
  EXPECT_EQ(list.entries[0].name, kStandardReportName);
  EXPECT_EQ(list.entries[0].flags, kFlagStandalone | kFlagFontSizeFixed);

  Engine engine;
  engine.variables.Set("Период.С", Value("01.01.2024"));
  engine.variables.Set("Период.По", Value("31.03.2024"));
  MemoryDataset rows({"FIRM", "FIRM_NAME", "FDATE", "STRNUM", "PARTNER_NAME", "FSUM"});
  // There are 70 rows: 40 for firm 1001 and 30 for firm 1002, each dated one day after the last
  // from 10 January 2024 and each for 1500.25. The group totals are 40 × 1500.25 = 60 010,00 and
  // 30 × 1500.25 = 45 007,50, and the grand total is 105 017,50.
  for (int i = 0; i < 70; ++i)
    rows.Append({Value(i < 40 ? 1001 : 1002), Value(i < 40 ? "ООО «Альфа»" : "ЗАО «Бета»"),
                 Value::Date(EncodeDate(2024, 1, 10) + i), Value(std::to_string(100 + i)),
                 Value("Получатель " + std::to_string(i)), Value(1500.25)});
  engine.input.datasets.Add("MASTER", &rows);
  const PreparedReport report = PrepareReport(LoadReportTemplate(list.entries[0].path), engine.input);
  ASSERT_EQ(report.pages.size(), 3u);
  // The indexes below rely on the order in which the sample template draws its first-page text
  // boxes.
  const std::vector<std::string> first = Texts(report.pages[0]);
  EXPECT_EQ(first[1], "за период с 01.01.2024 по 31.03.2024");
  EXPECT_EQ(first[7], "Плательщик: ООО «Альфа»");
  EXPECT_EQ(first[9], "10.01.2024");
  EXPECT_EQ(FindText(report.pages[0], "Сумма")->text, "1 500,25");
  EXPECT_EQ(FindText(report.pages[2], "Страница")->text, "Страница 3 из 3");
  // The texts of all pages are joined with newlines, so each label can be checked as directly
  // followed by its total.
  std::string all;
  for (const Page& page : report.pages)
    for (const std::string& t : Texts(page)) all += t + "\n";
  EXPECT_NE(all.find("Итого по плательщику (40 док.):\n60 010,00\n"), std::string::npos);
  EXPECT_NE(all.find("Итого по плательщику (30 док.):\n45 007,50\n"), std::string::npos);
  EXPECT_NE(all.find("Всего по реестру:\n105 017,50\n"), std::string::npos);
}

}  // namespace
}  // namespace ks::report::test
