/*
 * Checks how the report engine lays out a template against in-memory datasets: each case runs an
 * Engine on a Ksr template and reads the prepared pages through Texts and FindText. The cases
 * cover page breaks with page headers, footers and page N of M, group bands and totals, wrapping,
 * stretching and shrinking text boxes, hidden objects, error messages naming their object, name
 * lookup, the before-print hook, empty datasets, oversized bands, barcodes and rotated text. As
 * the expectations show, Rows(n) yields rows whose NAME is Строка i and whose SUM is i.
 */
#include <gtest/gtest.h>

#include "base/rucase.h"
#include "reportfixture.h"

namespace ks::report::test {
namespace {

// A 100 x 100 mm sheet with 10 mm margins: 80 mm of height, 10 of them
// kept for the page footer.
const char* kListBands = R"(
  <band type="title" height="10"><text name="Заглавие" x="0" y="0" width="80" height="10">Список</text></band>
  <band type="pageheader" height="10"><text name="Шапка" x="0" y="0" width="80" height="10">Наименование</text></band>
  <band type="masterdata" name="Строки" height="5" dataset="MASTER">
    <text name="Строка" x="0" y="0" width="80" height="5" padding="0">[LINE#]. [MASTER.NAME]</text>
  </band>
  <band type="summary" height="10"><text name="Итог" x="0" y="0" width="80" height="10">Всего [COUNT()]</text></band>
  <band type="pagefooter" height="10"><text name="Номер" x="0" y="0" width="80" height="10">Страница [PAGE#] из [TOTALPAGES]</text></band>
)";

TEST(PrepareTest, MasterBandSplitsAcrossPagesWithHeadersAndPageNofM) {
  Engine engine;
  MemoryDataset rows = Rows(200);
  // The dataset is registered under the name that the bands' dataset attribute uses.
  engine.input.datasets.Add("MASTER", &rows);
  const PreparedReport report = engine.Run(Ksr(kListBands));

  // Page 1: title and header take 20 mm, 50 mm hold 10 rows; later pages
  // hold 12 rows; 10 rows and the summary are left for page 17.
  ASSERT_EQ(report.pages.size(), 17u);
  // next_row runs across all pages, so a row lost or repeated at a page break breaks the sequence;
  // 10 + 15 × 12 + 10 rows make the 200.
  int next_row = 1;
  for (size_t p = 0; p < report.pages.size(); ++p) {
    const std::vector<std::string> texts = Texts(report.pages[p]);
    size_t i = 0;
    // Only the first page carries the title.
    if (p == 0) {
      EXPECT_EQ(texts[i++], "Список");
    }
    EXPECT_EQ(texts[i++], "Наименование") << "page " << p + 1;
    // Texts are taken as rows while they look like a numbered row; LINE# numbers them 1 to 200
    // across pages.
    while (i < texts.size() && texts[i].find(". Строка ") != std::string::npos) {
      EXPECT_EQ(texts[i], std::to_string(next_row) + ". Строка " + std::to_string(next_row));
      ++next_row;
      ++i;
    }
    // The summary follows the last row, on the last page only.
    if (p + 1 == report.pages.size()) {
      EXPECT_EQ(texts[i++], "Всего 200");
    }
    ASSERT_LT(i, texts.size());
    // TOTALPAGES shows 17 on every page, page 1 included.
    EXPECT_EQ(texts[i++], "Страница " + std::to_string(p + 1) + " из 17");
    EXPECT_EQ(i, texts.size());
  }
  EXPECT_EQ(next_row, 201);

  // Positions: the first row of page 2 sits under the page header, the
  // footer at the bottom margin.
  const PageText* first = FindText(report.pages[1], "Строка");
  ASSERT_NE(first, nullptr);
  // y 20 is the 10 mm top margin plus the 10 mm page header and x 10 is the left margin; the
  // footer's y 80 is 100 less the 10 mm bottom margin and its own 10 mm.
  EXPECT_DOUBLE_EQ(first->box.y, 20);
  EXPECT_DOUBLE_EQ(first->box.x, 10);
  EXPECT_DOUBLE_EQ(FindText(report.pages[1], "Номер")->box.y, 80);
}

TEST(PrepareTest, PageHeaderCanSkipTheFirstPageAndDataHeaderRepeats) {
  Engine engine;
  MemoryDataset rows = Rows(30);
  engine.input.datasets.Add("MASTER", &rows);
  const PreparedReport report = engine.Run(Ksr(R"(
    <band type="pageheader" height="10" firstpage="false"><text x="0" y="0" width="80" height="10">Продолжение</text></band>
    <band type="header" height="10" repeat="true"><text x="0" y="0" width="80" height="10">Колонки</text></band>
    <band type="masterdata" height="10" dataset="MASTER"><text x="0" y="0" width="80" height="10">[MASTER.NAME]</text></band>
  )"));
  // Page 1: header + 7 rows (80 mm); later pages: page header, data header, 6 rows.
  ASSERT_EQ(report.pages.size(), 5u);
  // With firstpage="false" the first page opens with the data header; its 8 texts are that header
  // and rows 1 to 7, and 30 rows fill pages of 7, 6, 6, 6 and 5.
  EXPECT_EQ(Texts(report.pages[0])[0], "Колонки");
  EXPECT_EQ(Texts(report.pages[0]).size(), 8u);
  const std::vector<std::string> second = Texts(report.pages[1]);
  EXPECT_EQ(second[0], "Продолжение");
  EXPECT_EQ(second[1], "Колонки");
  // The repeated data header comes after the page header and before row 8, the first row of page
  // 2.
  EXPECT_EQ(second[2], "Строка 8");
}

TEST(PrepareTest, GroupBandsAndTotals) {
  Engine engine;
  // Each firm's rows are adjacent in the data.
  MemoryDataset rows({"FIRM", "SUM"});
  const std::pair<const char*, double> data[] = {{"Альфа", 10}, {"Альфа", 5.5}, {"Бета", 1},
                                                 {"Бета", 2},   {"Бета", 3},    {"Гамма", 100}};
  for (const auto& [firm, sum] : data) rows.Append({Value(firm), Value(sum)});
  engine.input.datasets.Add("MASTER", &rows);
  // The page is 200 mm high here, so all 15 lines fit on one page.
  const PreparedReport report =
      engine.Run(Ksr(R"(
    <band type="header" height="5"><text x="0" y="0" width="80" height="5">Фирма / сумма</text></band>
    <band type="groupheader" name="ПоФирме" height="5" condition="MASTER.FIRM"><text x="0" y="0" width="80" height="5">[MASTER.FIRM]:</text></band>
    <band type="masterdata" name="Данные" height="5" dataset="MASTER"><text x="0" y="0" width="80" height="5">[LINE#] [MASTER.SUM]</text></band>
    <band type="groupfooter" height="5"><text x="0" y="0" width="80" height="5">Итого [MASTER.FIRM]: [SUM(MASTER.SUM)] в [COUNT()] строках, среднее [AVG(MASTER.SUM)]</text></band>
    <band type="footer" height="5"><text x="0" y="0" width="80" height="5">Максимум [MAX(MASTER.SUM)], минимум [MIN(MASTER.SUM)]</text></band>
    <band type="summary" height="5"><text x="0" y="0" width="80" height="5">Всего [SUM(MASTER.SUM, Данные)]</text></band>
  )",
                     R"(<page width="100" height="200" left="10" top="10" right="10" bottom="10"/>)"));
  ASSERT_EQ(report.pages.size(), 1u);
  // LINE# restarts in each group; group footers total their own group (Альфа 10 + 5.5 = 15.5,
  // average 7.75); the data footer takes MAX and MIN over all rows; the summary sums band Данные
  // over the whole run, 15.5 + 6 + 100 = 121.5; numbers print with a decimal comma.
  const std::vector<std::string> expected = {"Фирма / сумма",
                                             "Альфа:",
                                             "1 10",
                                             "2 5,5",
                                             "Итого Альфа: 15,5 в 2 строках, среднее 7,75",
                                             "Бета:",
                                             "1 1",
                                             "2 2",
                                             "3 3",
                                             "Итого Бета: 6 в 3 строках, среднее 2",
                                             "Гамма:",
                                             "1 100",
                                             "Итого Гамма: 100 в 1 строках, среднее 100",
                                             "Максимум 100, минимум 1",
                                             "Всего 121,5"};
  EXPECT_EQ(Texts(report.pages[0]), expected);
}

// When A changes from 1 to 2, the B group closes and reopens even though B is y on both sides.
TEST(PrepareTest, NestedGroupsCloseInnerFirst) {
  Engine engine;
  MemoryDataset rows({"A", "B", "N"});
  const char* data[][2] = {{"1", "x"}, {"1", "x"}, {"1", "y"}, {"2", "y"}};
  for (const auto& r : data) rows.Append({Value(r[0]), Value(r[1]), Value(1)});
  engine.input.datasets.Add("M", &rows);
  const PreparedReport report = engine.Run(Ksr(R"(
    <band type="groupheader" height="4" condition="M.A"><text x="0" y="0" width="80" height="4">A[M.A]</text></band>
    <band type="groupheader" height="4" condition="M.B"><text x="0" y="0" width="80" height="4">B[M.B]</text></band>
    <band type="masterdata" height="4" dataset="M"><text x="0" y="0" width="80" height="4">.</text></band>
    <band type="groupfooter" height="4"><text x="0" y="0" width="80" height="4">/B[M.B]=[SUM(M.N)]</text></band>
    <band type="groupfooter" height="4"><text x="0" y="0" width="80" height="4">/A[M.A]=[SUM(M.N)]</text></band>
  )"));
  // The first group footer pairs with the inner group, so each /B line precedes its /A line; each
  // sums N, 1 per row.
  const std::vector<std::string> expected = {"A1",    "Bx",    ".",  ".",  "/Bx=2", "By",    ".",
                                             "/By=1", "/A1=3", "A2", "By", ".",     "/By=1", "/A2=1"};
  EXPECT_EQ(Texts(report.pages[0]), expected);
}

TEST(PrepareTest, PageFooterTotalsCountTheRowsOfTheirPage) {
  Engine engine;
  MemoryDataset rows = Rows(20);  // SUM = 1..20
  engine.input.datasets.Add("MASTER", &rows);
  // 80 mm less the 10 mm footer leaves 70 mm, seven 10 mm rows a page.
  const PreparedReport report = engine.Run(Ksr(R"(
    <band type="masterdata" height="10" dataset="MASTER"><text x="0" y="0" width="80" height="10">[MASTER.SUM]</text></band>
    <band type="pagefooter" height="10"><text name="ИтогЛиста" x="0" y="0" width="80" height="10">[SUM(MASTER.SUM)] / [SUM(MASTER.SUM) + 0]</text></band>
  )"));
  // 7 rows per page: 1..7, 8..14, 15..20.
  ASSERT_EQ(report.pages.size(), 3u);
  // Page totals restart on each page, alone and inside an expression alike: 1 to 7 give 28, 8 to
  // 14 give 77, 15 to 20 give 105.
  EXPECT_EQ(FindText(report.pages[0], "ИтогЛиста")->text, "28 / 28");
  EXPECT_EQ(FindText(report.pages[1], "ИтогЛиста")->text, "77 / 77");
  EXPECT_EQ(FindText(report.pages[2], "ИтогЛиста")->text, "105 / 105");
}

TEST(PrepareTest, WordWrapInsideAFixedBoxAndStretch) {
  Engine engine;
  const PreparedReport report = engine.Run(Ksr(R"(
    <band type="title" height="10">
      <text name="Фикс" x="0" y="0" width="20" height="8" padding="0" frame="all">один два три четыре пять</text>
      <text name="Рост" x="30" y="0" width="20" height="8" padding="0" stretch="true">один два три четыре пять</text>
      <text name="Сосед" x="60" y="2" width="20" height="4" padding="0" stretch="true">x</text>
    </band>
    <band type="summary" height="5"><text name="Ниже" x="0" y="0" width="80" height="5">ниже</text></band>
  )"));
  const Page& page = report.pages[0];
  const PageText* fixed = FindText(page, "Фикс");
  // Without stretch the 8 mm box keeps two lines and drops пять; frame="all" gives kFrameAll.
  ASSERT_EQ(fixed->lines.size(), 2u);
  EXPECT_EQ(fixed->lines[0].text, "один два");
  EXPECT_EQ(fixed->lines[1].text, "три четыре");
  EXPECT_DOUBLE_EQ(fixed->box.height, 8);
  EXPECT_EQ(fixed->frame.sides, kFrameAll);
  const PageText* grown = FindText(page, "Рост");
  EXPECT_EQ(grown->lines.size(), 3u);
  // Stretching keeps all five words on three lines, 12 mm at the 4 mm a line that two lines in 8
  // mm imply.
  EXPECT_DOUBLE_EQ(grown->box.height, 12);
  // A growing neighbour reaches down to the band's new bottom.
  EXPECT_DOUBLE_EQ(FindText(page, "Сосед")->box.height, 10);
  // The title band grew to 12 mm, so the summary starts at 10 + 12.
  EXPECT_DOUBLE_EQ(FindText(page, "Ниже")->box.y, 22);
}

// fit="shrink" prints the whole text in a smaller font; the default clips;
// a value other than clip or shrink is refused.
TEST(PrepareTest, ShrinkingBoxPrintsEveryLineInASmallerFont) {
  Engine engine;
  const PreparedReport report = engine.Run(Ksr(R"(
    <band type="title" height="10">
      <text name="Счет" x="0" y="0" width="30" height="5" padding="0" fit="shrink">40702810900000012345</text>
      <text name="Текст" x="40" y="0" width="20" height="8" padding="0" fit="shrink">один два три четыре пять</text>
      <text name="Обрез" x="70" y="0" width="20" height="8" padding="0">один два три четыре пять</text>
    </band>
  )"));
  const Page& page = report.pages[0];
  // The 20-digit account stays on one line within 30 mm by shrinking to about size 7.5.
  const PageText* account = FindText(page, "Счет");
  ASSERT_EQ(account->lines.size(), 1u);
  EXPECT_EQ(account->lines[0].text, "40702810900000012345");
  EXPECT_LT(account->font.size, 7.5 + 1e-9);
  EXPECT_GT(account->font.size, 7.4);
  // Line height follows the shrunk size at 0.4 mm per unit.
  EXPECT_DOUBLE_EQ(account->line_height, account->font.size * 0.4);
  const PageText* text = FindText(page, "Текст");
  ASSERT_EQ(text->lines.size(), 2u);
  // The shrunk box keeps all five words, ending with четыре пять on its second line.
  EXPECT_EQ(text->lines[1].text, "четыре пять");
  // Without fit the size stays 10 and only two lines are kept.
  EXPECT_DOUBLE_EQ(FindText(page, "Обрез")->font.size, 10);
  EXPECT_EQ(FindText(page, "Обрез")->lines.size(), 2u);

  // fit="wrap" is refused when the template is parsed, before any run.
  EXPECT_THROW(
      Parse(Ksr(
          R"(<band type="title" height="5"><text x="0" y="0" width="5" height="5" fit="wrap">x</text></band>)")),
      TemplateError);
}

TEST(PrepareTest, HiddenObjects) {
  Engine engine;
  MemoryDataset rows = Rows(3);
  engine.input.datasets.Add("MASTER", &rows);
  // Никогда refers to an unknown name, yet the run raises no error for it.
  const PreparedReport report = engine.Run(Ksr(R"(
    <band type="title" height="5">
      <text name="Никогда" x="0" y="0" width="80" height="5" visible="false">[НЕТ_ТАКОГО]</text>
      <line name="Черта" x1="0" y1="0" x2="80" y2="0" visible="false"/>
    </band>
    <band type="masterdata" height="5" dataset="MASTER">
      <text name="Нечет" x="0" y="0" width="80" height="5" visible="MASTER.SUM mod 2 = 1">[MASTER.SUM]</text>
      <rect name="Рамка" x="0" y="0" width="80" height="5" visible="MASTER.SUM = 2"/>
    </band>
  )"));
  const Page& page = report.pages[0];
  // visible is evaluated per row: only the texts of odd SUM show, and the rectangle only for SUM
  // 2.
  EXPECT_EQ(Texts(page), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(page.items.size(), 3u);  // two texts and one rectangle
  // Items keep row order: text 1, the rectangle of row 2, text 3.
  EXPECT_NE(std::get_if<PageRect>(&page.items[1]), nullptr);
}

TEST(PrepareTest, ExpressionErrorsNameTheObject) {
  struct Case {
    const char* band;
    const char* message;
  };
  // Each message is matched as a substring, objects prefixed by Объект and bands by Полоса with
  // their names; the first case divides by MASTER.SUM - 1, zero for the single row.
  const Case cases[] = {
      {R"(<band type="title" height="5"><text name="Сумма" x="0" y="0" width="80" height="5">[1 / (MASTER.SUM - 1)]</text></band>)",
       "Объект \"Сумма\": Деление на ноль"},
      {R"(<band type="title" height="5"><text name="Имя" x="0" y="0" width="80" height="5">[НЕТ_ИМЕНИ]</text></band>)",
       "Объект \"Имя\": Неизвестное имя \"НЕТ_ИМЕНИ\""},
      {R"(<band type="title" height="5"><text name="Поле" x="0" y="0" width="80" height="5">[MASTER.NOFIELD]</text></band>)",
       "Объект \"Поле\": Поле \"NOFIELD\" не найдено в наборе данных \"MASTER\""},
      {R"(<band type="title" height="5"><text name="Ф" x="0" y="0" width="80" height="5">[НЕТФУНКЦИИ(1)]</text></band>)",
       "Объект \"Ф\": Неизвестная функция"},
      {R"(<band type="title" height="5"><rect name="Вид" x="0" y="0" width="8" height="5" visible="'да' * 2"/></band>)",
       "Объект \"Вид\": "},
      {R"(<band type="masterdata" name="Д" height="5" dataset="НЕТ"><text x="0" y="0" width="8" height="5">x</text></band>)",
       "Полоса \"Д\": набор данных \"НЕТ\" не найден"},
      {R"(<band type="groupheader" name="Г" height="5" condition="MASTER.X"/><band type="masterdata" height="5" dataset="MASTER"/>)",
       "Полоса \"Г\": Поле \"X\" не найдено"},
      {R"(<band type="masterdata" height="5" dataset="MASTER"/><band type="summary" height="5"><text name="Итог" x="0" y="0" width="80" height="5">[SUM(MASTER.NAME)]</text></band>)",
       "Объект \"Итог\": Невозможно преобразовать"},
      {R"(<band type="title" height="5"><barcode name="Код" type="ean13" x="0" y="0" width="40" height="20">abc</barcode></band>)",
       "Объект \"Код\": Данные не подходят для штрихкода EAN-13"},
  };
  for (const Case& c : cases) {
    // A fresh engine and a one-row MASTER for each case, so one failure leaves no state behind for
    // the next.
    Engine engine;
    MemoryDataset rows = Rows(1);
    engine.input.datasets.Add("MASTER", &rows);
    try {
      engine.Run(Ksr(c.band));
      ADD_FAILURE() << c.band;
    } catch (const ReportError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(PrepareTest, NamesResolveDatasetsThenVariablesThenTheObjectsValues) {
  Engine engine;
  MemoryDataset rows({"X"});
  rows.Append({Value("поле")});
  engine.input.datasets.Add("Master", &rows);
  engine.variables.Set("Документ.Номер", Value("15"));
  engine.variables.Set("COPY_N", Value(2));
  // get_value receives the name as written; the callback itself compares it case-insensitively and
  // fills v.
  engine.input.get_value = [](const std::string& name, Value& v) {
    if (!SameText(name, "ДОК.СУММА")) return false;
    v = Value(99.5);
    return true;
  };
  const PreparedReport report = engine.Run(Ksr(R"(
    <band type="title" height="5"><text x="0" y="0" width="80" height="5" format="0.00">[master.x] [документ.номер] [Док.Сумма] [Copy_N]</text></band>
  )"));
  // Dataset, field and variable names match regardless of case; format 0.00 applies to the numbers
  // 99.5 and 2 but leaves the string "15" as it is.
  EXPECT_EQ(Texts(report.pages[0])[0], "поле 15 99,50 2,00");
}

TEST(PrepareTest, BeforePrintHookChangesFontsAndHides) {
  Engine engine;
  // The hook sees each text's state before output; clearing visible drops the text, and the font
  // it sets overrides the template's.
  engine.input.before_print = [](TextPrintState& s) {
    if (s.tag == "скрыть") s.visible = false;
    s.font.name = "Times New Roman";
  };
  const PreparedReport report = engine.Run(Ksr(R"(
    <band type="title" height="5">
      <text name="А" x="0" y="0" width="80" height="5" tag="скрыть">a</text>
      <text name="Б" x="0" y="0" width="80" height="5" font="Courier New">b</text>
    </band>
  )"));
  // А is gone because of its tag; Б keeps its text but not its template font.
  ASSERT_EQ(Texts(report.pages[0]), std::vector<std::string>{"b"});
  EXPECT_EQ(FindText(report.pages[0], "Б")->font.name, "Times New Roman");
}

TEST(PrepareTest, EmptyDatasetPrintsHeaderAndFooterOnly) {
  Engine engine;
  MemoryDataset rows({"SUM"});
  engine.input.datasets.Add("MASTER", &rows);
  const PreparedReport report = engine.Run(Ksr(R"(
    <band type="header" height="5"><text x="0" y="0" width="80" height="5">Шапка</text></band>
    <band type="masterdata" height="5" dataset="MASTER"><text x="0" y="0" width="80" height="5">[MASTER.SUM]</text></band>
    <band type="footer" height="5"><text x="0" y="0" width="80" height="5">Итого [SUM(MASTER.SUM)]</text></band>
  )"));
  // With no rows the master band prints nothing and SUM gives 0.
  EXPECT_EQ(Texts(report.pages[0]), (std::vector<std::string>{"Шапка", "Итого 0"}));
}

TEST(PrepareTest, BandTallerThanAPageDoesNotLoop) {
  Engine engine;
  MemoryDataset rows = Rows(3);
  engine.input.datasets.Add("MASTER", &rows);
  // 150 mm bands on an 80 mm page: each row goes on a page of its own, 3 pages for 3 rows, and the
  // layout ends instead of looping.
  const PreparedReport report = engine.Run(Ksr(R"(
    <band type="masterdata" height="150" dataset="MASTER"><text x="0" y="0" width="80" height="5">[MASTER.SUM]</text></band>
  )"));
  EXPECT_EQ(report.pages.size(), 3u);
}

TEST(PrepareTest, BarcodesBecomeBarsAndText) {
  Engine engine;
  const PreparedReport report = engine.Run(Ksr(R"(
    <band type="title" height="40">
      <barcode name="EAN" type="ean13" x="0" y="0" width="40" height="20">460123456789</barcode>
      <barcode name="QR" type="qr" x="40" y="0" width="40" height="30">ST00012|Name=ООО "Ромашка"</barcode>
    </band>
  )"));
  int ean_bars = 0, qr_modules = 0;
  double qr_min_x = 1e9, qr_max_x = 0, qr_min_y = 1e9, qr_max_y = 0;
  for (const PageItem& item : report.pages[0].items) {
    // Every rectangle not named EAN is counted as a QR module.
    if (const auto* r = std::get_if<PageRect>(&item)) {
      if (r->name == "EAN") {
        ++ean_bars;
        // Bars stay inside the barcode box, from the 10 mm margin to 10 + 40.
        EXPECT_GE(r->box.x, 10 - 1e-9);
        EXPECT_LE(r->box.Right(), 50 + 1e-9);
      } else {
        ++qr_modules;
        qr_min_x = std::min(qr_min_x, r->box.x);
        qr_max_x = std::max(qr_max_x, r->box.Right());
        qr_min_y = std::min(qr_min_y, r->box.y);
        qr_max_y = std::max(qr_max_y, r->box.Bottom());
      }
    }
  }
  EXPECT_EQ(ean_bars, 30);  // 3 guard pairs and 2 bars per digit
  EXPECT_GT(qr_modules, 50);
  EXPECT_NEAR(qr_max_x - qr_min_x, 30, 1e-6);  // square, limited by the height
  EXPECT_NEAR(qr_max_y - qr_min_y, 30, 1e-6);
  // The symbol starts at the 10 mm margin plus its 40 mm offset plus (40 − 30) / 2, that is 55.
  EXPECT_NEAR(qr_min_x, 50 + 5, 1e-6);  // centred in its 40 mm
  // The human-readable digits are a text item under the barcode's name.
  const PageText* human = FindText(report.pages[0], "EAN");
  ASSERT_NE(human, nullptr);
  EXPECT_EQ(human->text, "4601234567893");  // the check digit added
}

TEST(PrepareTest, RotatedTextLaysOutAlongItsHeight) {
  Engine engine;
  const PreparedReport report = engine.Run(Ksr(R"(
    <band type="title" height="40"><text name="Бок" x="0" y="0" width="6" height="30" padding="0" rotation="90">абвгдежзийклмнопрстуф</text></band>
  )"));
  const PageText* t = FindText(report.pages[0], "Бок");
  // The rotation is kept on the text, and the box's 30 mm height becomes the length of a line.
  EXPECT_EQ(t->rotation, 90);
  ASSERT_EQ(t->lines.size(), 1u);  // 30 mm hold 15 characters; 6 mm one line
  EXPECT_EQ(t->lines[0].text, "абвгдежзийклмно");
}

}  // namespace
}  // namespace ks::report::test
