// The shipped payment order (0401060) and payment request (0401061)
// prepared from report variables as a filled document gives them: every box
// in its place, every text whole inside its box, the accounts and codes
// never broken.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "base/date.h"
#include "printing/reportlib.h"
#include "printing/templatelist.h"
#include "reportfixture.h"

namespace ks::report::test {
namespace {

// Allowance for floating-point error when box edges are compared in millimetres.
constexpr double kTolerance = 1e-6;

// The shipped templates folder under KS_SOURCE_DIR, or under the working directory when that
// variable is unset.
std::filesystem::path Templates() {
  const char* source = std::getenv("KS_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "templates";
}

// Concatenates the text the given number of times; zero or fewer gives an empty string.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

enum class Kind { Order, Request };

// The values only one of the kinds has: a template reading the other's
// fails on an unknown name.
void SetKindVariables(ReportVariables& vars, Kind kind) {
  // A request returns here, so it never gets the order's payment date, status or the values of
  // fields 104 to 110.
  if (kind == Kind::Request) {
    vars.Set("PAYCOND", Value("Оплата по договору № 7 от 10.01.2026, пункт 3.2, без акцепта"));
    vars.Set("ACCEPTDAYS", Value(5));
    vars.Set("SENDDATE", Value::Date(EncodeDate(2026, 3, 6)));
    return;
  }
  vars.Set("PAYDATE", Value::Date(EncodeDate(2026, 3, 28)));
  vars.Set("STATE", Value("01"));
  vars.Set("P_CLASS", Value("18210102010011000110"));
  vars.Set("P_OKAT", Value("45383000"));
  vars.Set("P_BASE", Value("ТП"));
  vars.Set("P_PERIOD", Value("МС.02.2026"));
  vars.Set("P_NUM", Value("0"));
  vars.Set("P_DOCDT", Value("0"));
  vars.Set("P_KIND", Value(""));
}

// A filled document's variables: both firms with 20-digit accounts, a long
// payee name, two budget lines (of an order) and a long purpose.
void SetDocumentVariables(ReportVariables& vars, Kind kind) {
  // The kind's own values go in first; every later Set is common to both forms.
  SetKindVariables(vars, kind);
  vars.Set("STRNUM", Value("1234"));
  vars.Set("FDATE", Value::Date(EncodeDate(2026, 3, 5)));
  vars.Set("DATEFORMAT", Value("dd.MM.yyyy"));
  vars.Set("PAYDATEFORMAT", Value("dd.MM.yyyy"));
  vars.Set("PAYTYPE", Value("Электронно"));
  vars.Set("SUMSTR", Value("Одна тысяча двести тридцать четыре рубля 56 копеек"));
  vars.Set("FORMATSUM", Value("1234-56"));
  vars.Set("PAYKIND", Value("01"));
  vars.Set("PAYORD", Value("5"));
  vars.Set("PAYCODE", Value("0"));
  // Each budget line ends in CRLF, and the order's purpose is expected to open with these two
  // lines; a request gets an empty string.
  vars.Set("PayCodes", Value(kind == Kind::Request ? ""
                                                   : "(075,07,09,431,327,226-1500.00,БО=,031) КПРГ=000\r\n"
                                                     "(075,07,09,431,327,226-2500.00,БО=,031) КПРГ=000\r\n"));
  // The memo's text as the frame keeps it, with a line end after the last line.
  vars.Set("PURPOSE",
           Value("Оплата по счету № 15 от 01.03.2026 за " + Repeat("канцелярские товары, ", 12) + "\r\n"));
  vars.Set("NDSSTR", Value("в т. ч. НДС 22% - 222-66"));
  vars.Set("NO2NDSIGN", Value("Вторая подпись не предусмотрена"));
  // Each party's fields become variables named by its prefix, a dot and the field, such as
  // Фирма.ИНН.
  struct Party {
    const char *prefix, *name, *inn, *kpp, *account, *bank, *bik, *corr;
  };
  // The partner has a 12-digit INN and an empty KPP, so its KPP box shows the label alone.
  const Party parties[] = {
      {"Фирма", "ООО «Ромашка»", "7701234567", "770101001", "40702810900000012345",
       "ПАО «Первый банк», г. Москва", "044525225", "30101810400000000225"},
      {"Партнер", Repeat("Общество с ограниченной ответственностью «Длинное название» ", 3).c_str(),
       "500100732259", "", "40702810500000054321", "АО «Второй банк», г. Санкт-Петербург", "044030653",
       "30101810500000000653"},
  };
  for (const Party& p : parties) {
    const std::string prefix = std::string(p.prefix) + ".";
    vars.Set(prefix + "Полное_название", Value(std::string(p.name)));
    vars.Set(prefix + "ИНН", Value(p.inn));
    vars.Set(prefix + "КПП", Value(p.kpp));
    vars.Set(prefix + "Расчетный_счет", Value(p.account));
    vars.Set(prefix + "Банк", Value(p.bank));
    vars.Set(prefix + "БИК", Value(p.bik));
    vars.Set(prefix + "Кор._счет", Value(p.corr));
    // NOSEAL false and NO2NDSGN true are what the box checks print with; the long-text case
    // changes them and expects the second-signature note and the МП box to be gone.
    vars.Set(prefix + "NOSEAL", Value(false));
    vars.Set(prefix + "NO2NDSGN", Value(true));
  }
}

// The template is kept with its report because box positions are compared with the template's page
// margins.
struct PreparedForm {
  ReportTemplate tpl;
  PreparedReport report;
};

// Loads the kind's single shipped template and prepares it with the document variables; adjust,
// when given, runs after the defaults so it can override any of them.
PreparedForm PrepareForm(Kind kind, void (*adjust)(ReportVariables&) = nullptr) {
  const bool order = kind == Kind::Order;
  // Only files with the .ksr extension in the kind's folder are listed, tied to the report device.
  const TemplateList list = ScanTemplates(
      order ? "r0Ad" : "r96d", Templates() / (order ? "Платежное поручение" : "Платежное требование"),
      {{".ksr", kDeviceReport, true}});
  // The folder must hold exactly one template, the standard one, marked as fixing both font size
  // and font name.
  EXPECT_EQ(list.Size(), 1u);
  // With none found an empty form comes back, and the callers' checks on its pages then fail.
  if (list.Size() == 0) return {};
  EXPECT_EQ(list.entries[0].name, kStandardReportName);
  EXPECT_EQ(list.entries[0].flags, kFlagFontSizeFixed | kFlagFontNameFixed);
  Engine engine;
  RegisterReportLibrary(engine.functions);
  SetDocumentVariables(engine.variables, kind);
  if (adjust) adjust(engine.variables);
  // The template is loaded into the form first, then prepared against the engine's input.
  PreparedForm form{LoadReportTemplate(list.entries[0].path), {}};
  form.report = PrepareReport(form.tpl, engine.input);
  return form;
}

// Throws with the box name, so a missing box fails by name instead of yielding a null pointer.
const PageText& Box(const Page& page, const std::string& name) {
  const PageText* t = FindText(page, name);
  if (!t) throw std::runtime_error("no box " + name);
  return *t;
}

// Every word of every text box is on the page: no line lost below its box,
// none wider than it, no word broken across lines.
void ExpectEveryTextWhole(const Page& page) {
  // Only text items are checked; every other kind of page item is skipped.
  for (const PageItem& item : page.items) {
    const auto* t = std::get_if<PageText>(&item);
    if (!t) continue;
    std::string shown, source;
    for (const TextLine& line : t->lines) {
      // Line positions are relative to the box: a line's right edge must not pass the box width,
      // nor its bottom the box height.
      EXPECT_LE(line.x + line.width, t->box.width + kTolerance) << t->name << ": " << line.text;
      EXPECT_LE(line.y + t->line_height, t->box.height + kTolerance) << t->name << ": " << line.text;
      shown += line.text + " ";
    }
    // Line ends in the source become spaces so the memo's CRLF separates words just as the layout
    // does.
    for (char c : t->text) source += (c == '\r' || c == '\n') ? ' ' : c;
    auto words = [](const std::string& s) {
      std::vector<std::string> out;
      std::istringstream in(s);
      for (std::string w; in >> w;) out.push_back(w);
      return out;
    };
    // Comparing word sequences catches a dropped word and also a word split across lines, which
    // would show up as two words.
    EXPECT_EQ(words(shown), words(source)) << t->name;
  }
}

// Expects exactly one line and returns its text, or an empty string when there is none so the
// following comparison fails instead of reading past the end.
std::string OneLine(const PageText& t) {
  EXPECT_EQ(t.lines.size(), 1u) << t.name;
  return t.lines.empty() ? std::string() : t.lines[0].text;
}

TEST(PayFormsTest, PaymentOrderBoxesAndTexts) {
  const PreparedForm form = PrepareForm(Kind::Order);
  ASSERT_EQ(form.report.pages.size(), 1u);
  const Page& page = form.report.pages[0];
  ExpectEveryTextWhole(page);

  // The form code stands in the top right corner of the 180 mm form.
  const PageText& code = Box(page, "КодФормы");
  EXPECT_EQ(OneLine(code), "0401060");
  // The code box's right edge is the page width less the right margin, and its top is the top
  // margin.
  EXPECT_NEAR(code.box.Right(), page.width - form.tpl.page.right, kTolerance);
  EXPECT_NEAR(code.box.y, form.tpl.page.top, kTolerance);

  struct Expected {
    const char* box;
    const char* line;
  };
  // КПППолучателя shows just its label because the partner's KPP is empty; the values of the
  // numbered tax fields are checked separately below.
  const Expected single_lines[] = {
      {"Заголовок", "ПЛАТЕЖНОЕ ПОРУЧЕНИЕ № 1234"},
      {"Дата", "05.03.2026"},
      {"ВидПлатежа", "Электронно"},
      {"Статус", "01"},
      {"СуммаПрописью", "Одна тысяча двести тридцать четыре рубля 56 копеек"},
      {"Сумма", "1234-56"},
      {"ИННПлательщика", "ИНН 7701234567"},
      {"КПППлательщика", "КПП 770101001"},
      {"ИННПолучателя", "ИНН 500100732259"},
      {"КПППолучателя", "КПП"},
      {"СчетПлательщика", "40702810900000012345"},
      {"КорСчетПлательщика", "30101810400000000225"},
      {"БИКПлательщика", "044525225"},
      {"СчетПолучателя", "40702810500000054321"},
      {"КорСчетПолучателя", "30101810500000000653"},
      {"БИКПолучателя", "044030653"},
      {"СрокПлатежа", "28.03.2026"},
      {"ВидОперации", "01"},
      {"Очередность", "5"},
      {"Код", "0"},
      {"НетВторойПодписи", "Вторая подпись не предусмотрена"},
  };
  for (const Expected& e : single_lines) EXPECT_EQ(OneLine(Box(page, e.box)), e.line);

  // Fields 104 to 110 in one row, left to right, with their values.
  const char* tax_values[] = {"18210102010011000110", "45383000", "ТП", "МС.02.2026", "0", "0", ""};
  // Starting below zero lets the first box's x pass the strictly-greater check; each later box
  // must lie right of the one before.
  double left = -1;
  const double row_y = Box(page, "Поле104").box.y;
  for (int field = 104; field <= 110; ++field) {
    const PageText& box = Box(page, "Поле" + std::to_string(field));
    // Field 104 + i takes tax_values[i]; field 110 is empty because P_KIND is.
    EXPECT_EQ(box.text, tax_values[field - 104]) << field;
    EXPECT_NEAR(box.box.y, row_y, kTolerance) << field;
    EXPECT_GT(box.box.x, left) << field;
    left = box.box.x;
  }
  // The tax row ends at the same right edge as the form code.
  EXPECT_NEAR(Box(page, "Поле110").box.Right(), code.box.Right(), kTolerance);

  // The purpose holds the budget lines, the purpose and the VAT sentence in that order.
  const PageText& purpose = Box(page, "Назначение");
  // The two budget lines come first and the VAT sentence last.
  EXPECT_EQ(purpose.lines.front().text, "(075,07,09,431,327,226-1500.00,БО=,031) КПРГ=000");
  EXPECT_EQ(purpose.lines[1].text, "(075,07,09,431,327,226-2500.00,БО=,031) КПРГ=000");
  EXPECT_EQ(purpose.lines.back().text, "в т. ч. НДС 22% - 222-66");
  // The line ends closing PayCodes and PURPOSE must not turn into empty lines.
  for (const TextLine& line : purpose.lines) EXPECT_FALSE(line.text.empty()) << "a blank line in the purpose";
  // The purpose text itself sits between them, found anywhere in the box's full text.
  EXPECT_NE(purpose.text.find("Оплата по счету № 15"), std::string::npos);
}

// The overrides push a 40-fold purpose, a 25-character code and a long payer bank into their
// boxes, and change the firms' flags.
TEST(PayFormsTest, PaymentOrderFitsLongTextsAndHidesWhatTheFirmLacks) {
  const PreparedForm form = PrepareForm(Kind::Order, [](ReportVariables& vars) {
    vars.Set("PURPOSE", Value(Repeat("Очень длинное назначение платежа без конца. ", 40)));
    vars.Set("PAYCODE", Value("0000000000000000000000001"));  // a 25-character UIN
    vars.Set("Фирма.Банк", Value(Repeat("Банк с очень длинным наименованием ", 6)));
    vars.Set("Фирма.NO2NDSGN", Value(false));
    vars.Set("Фирма.NOSEAL", Value(true));
    vars.Set("Партнер.NOSEAL", Value());
  });
  const Page& page = form.report.pages.at(0);
  ExpectEveryTextWhole(page);
  EXPECT_EQ(OneLine(Box(page, "Код")), "0000000000000000000000001");
  // Keeping every word of the long purpose inside its box needs a font size below 9.
  EXPECT_LT(Box(page, "Назначение").font.size, 9);
  // With these flags neither the second-signature note nor the МП box is printed.
  EXPECT_EQ(FindText(page, "НетВторойПодписи"), nullptr);
  EXPECT_EQ(FindText(page, "МП"), nullptr);
}

// The request is prepared from the same document values but without the order's tax and
// payment-date values.
TEST(PayFormsTest, PaymentRequestBoxesAndTexts) {
  const PreparedForm form = PrepareForm(Kind::Request);
  ASSERT_EQ(form.report.pages.size(), 1u);
  const Page& page = form.report.pages[0];
  ExpectEveryTextWhole(page);
  const PageText& code = Box(page, "КодФормы");
  EXPECT_EQ(OneLine(code), "0401061");
  EXPECT_NEAR(code.box.Right(), page.width - form.tpl.page.right, kTolerance);
  const std::pair<const char*, const char*> single_lines[] = {
      {"Заголовок", "ПЛАТЕЖНОЕ ТРЕБОВАНИЕ № 1234"},
      {"Дата", "05.03.2026"},
      {"СрокАкцепта", "5"},
      {"СуммаПрописью", "Одна тысяча двести тридцать четыре рубля 56 копеек"},
      {"Сумма", "1234-56"},
      {"СчетПлательщика", "40702810900000012345"},
      {"СчетПолучателя", "40702810500000054321"},
      {"ДатаОтсылки", "06.03.2026"},
  };
  for (const auto& [box, line] : single_lines) EXPECT_EQ(OneLine(Box(page, box)), line);
  // The payment condition may wrap, so its whole text is compared instead of a single line.
  EXPECT_EQ(Box(page, "УсловиеОплаты").text, "Оплата по договору № 7 от 10.01.2026, пункт 3.2, без акцепта");
  // The request has no tax fields.
  EXPECT_EQ(FindText(page, "Поле104"), nullptr);
}

}  // namespace
}  // namespace ks::report::test
