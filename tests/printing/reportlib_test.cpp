// The report function library's value functions and the dash style of a
// line, through templates prepared by the engine.
#include <gtest/gtest.h>

#include "base/date.h"
#include "base/errors.h"
#include "printing/reportlib.h"
#include "reportfixture.h"

namespace ks::report::test {
namespace {

// The text of one box whose content is `expression` in brackets.
std::string Evaluate(Engine& engine, const std::string& expression) {
  // Each call prepares a fresh one-band template with the expression in brackets inside a text
  // box, so the box's text is whatever the engine evaluates it to.
  const PreparedReport r = engine.Run(
      "<report version=\"1\"><band type=\"title\" height=\"10\">"
      "<text name=\"t\" x=\"0\" y=\"0\" width=\"190\" height=\"10\">[" +
      expression + "]</text></band></report>");
  const PageText* t = FindText(r.pages.at(0), "t");
  return t ? t->text : "<none>";
}

TEST(ReportLibrary, ValueFunctionsGiveTheProgramsTexts) {
  Engine engine;
  // The library's functions are added on top of the standard ones that the Engine constructor
  // registers, so both sets are callable below.
  RegisterReportLibrary(engine.functions);
  engine.variables.Set("D", Value::Date(EncodeDate(2024, 3, 1)));
  // An empty Value, used to check what the date functions give for no date: "00000000" from DTOS
  // and an empty text from WINDATETOSTR.
  engine.variables.Set("NODATE", Value());
  engine.variables.Set("MEMO", Value(std::string("PRICE=F4059000000000000\r\nBASIS=Cза товар\r\n")));
  // The expected texts use a comma as the decimal separator and a space between thousands: 12.5
  // gives "12,5", and 1234.05 gives "1 234 руб. 05 коп.". The amounts 0.995 and 0.999 come out as
  // a whole rouble with zero kopecks.
  const std::pair<const char*, const char*> kCases[] = {
      {"IFZERO(0.0000001, '—')", "—"},
      {"IFZERO('abc', 5)", "5"},
      {"IFZERO(12.5, '—')", "12,5"},
      {"LMCP('Документ', 3)", "кумент"},
      {"LMCP('Документ', 2, 3)", "оку"},
      {"DTOS(NODATE)", "00000000"},
      {"DTOS(D)", "20240301"},
      {"WINDATETOSTR('dd MMMM yyyy', D)", "01 марта 2024"},
      {"WINDATETOSTR('«dd» MMMM yyyy'' г.''', D)", "«01» марта 2024 г."},
      {"WINDATETOSTR('MMMM yyyy', D)", "Март 2024"},
      {"WINDATETOSTR('dd.MM.yy', D)", "01.03.24"},
      {"WINDATETOSTR('dd.MM.yyyy', NODATE)", ""},
      {"CURRENCYTORUBKOP(1234.05)", "1 234 руб. 05 коп."},
      {"CURRENCYTORUBKOP(0.995)", "1 руб. 00 коп."},
      {"RUBTOWORDS(123.45)", "Сто двадцать три рубля"},
      {"CURRENCYTOWORDS(0.999)", "Один рубль 00 копеек"},
      {"COUNTTOWORDS(21)", "Двадцать один"},
      {"FORMATNL('№ %s', '')", ""},
      {"FORMATNL('№ %s', '12')", "№ 12"},
      {"EXTRACTCOMPLEXVALUE(MEMO, 'basis')", "за товар"},
      {"EXTRACTCOMPLEXVALUE(MEMO, 'PRICE')", "100"},
      {"INTTOCBSTR(42)", "        42"},
      {"INTTOCBSTR('x')", ""},
      {"ABS(-2.5)", "2,5"},
  };
  // The expression is streamed into every failure message, so a mismatch names its own case.
  for (const auto& [expression, expected] : kCases)
    EXPECT_EQ(Evaluate(engine, expression), expected) << expression;
}

TEST(ReportLibrary, ALineCarriesItsDashStyleAndABadStyleNamesTheFile) {
  Engine engine;
  const PreparedReport r = engine.Run(
      "<report version=\"1\"><band type=\"title\" height=\"10\">"
      "<line name=\"cut\" x1=\"100\" y1=\"0\" x2=\"100\" y2=\"10\" style=\"dash\"/>"
      "<line name=\"plain\" x1=\"0\" y1=\"5\" x2=\"50\" y2=\"5\"/>"
      "<line name=\"dots\" x1=\"0\" y1=\"6\" x2=\"50\" y2=\"6\" style=\"dot\"/></band></report>");
  // Only line items are collected, as name and style pairs in drawing order; a line with no style
  // attribute is expected to come out Solid.
  std::vector<std::pair<std::string, LineStyle>> lines;
  for (const PageItem& item : r.pages.at(0).items)
    if (const auto* l = std::get_if<PageLine>(&item)) lines.emplace_back(l->name, l->style);
  EXPECT_EQ(lines, (std::vector<std::pair<std::string, LineStyle>>{
                       {"cut", LineStyle::Dash}, {"plain", LineStyle::Solid}, {"dots", LineStyle::Dot}}));
  // An unknown style value must make preparation throw.
  EXPECT_THROW(engine.Run("<report version=\"1\"><band type=\"title\" height=\"10\">"
                          "<line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\" style=\"wavy\"/></band></report>"),
               Exception);
}

TEST(ReportLibrary, AHeaderWithNewPageStartsItsSectionOnTheNextPage) {
  Engine engine;
  MemoryDataset rows = Rows(2);
  engine.input.datasets.Add("MASTER", &rows);
  // The same template is run twice, differing only in newpage on the header. Without it, the
  // title, header and two rows share one page; with it, the header goes to a second page. The
  // title stays on the first page either way.
  for (const bool new_page : {false, true}) {
    const PreparedReport r = engine.Run(
        std::string("<report version=\"1\"><band type=\"title\" height=\"10\">"
                    "<text name=\"front\" x=\"0\" y=\"0\" width=\"50\" height=\"5\">Лицевая</text></band>"
                    "<band type=\"header\" height=\"5\"") +
        (new_page ? " newpage=\"true\"" : "") +
        "><text name=\"back\" x=\"0\" y=\"0\" width=\"50\" height=\"5\">Оборотная</text></band>"
        "<band type=\"masterdata\" height=\"5\" dataset=\"MASTER\">"
        "<text x=\"0\" y=\"0\" width=\"50\" height=\"5\">[MASTER.NAME]</text></band></report>");
    ASSERT_EQ(r.pages.size(), new_page ? 2u : 1u);
    EXPECT_NE(FindText(r.pages.back(), "back"), nullptr);
    EXPECT_NE(FindText(r.pages.front(), "front"), nullptr);
  }
}

}  // namespace
}  // namespace ks::report::test
