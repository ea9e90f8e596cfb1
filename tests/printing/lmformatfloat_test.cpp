// LMFORMATFLOAT of the report function library: a number by a picture
// with an empty-value text and a decimal separator of the template's own.
#include <gtest/gtest.h>

#include "printing/reportlib.h"
#include "reportfixture.h"

namespace ks::report::test {
namespace {

std::string Evaluate(Engine& engine, const std::string& expression) {
  const PreparedReport r = engine.Run(
      "<report version=\"1\"><band type=\"title\" height=\"10\">"
      "<text name=\"t\" x=\"0\" y=\"0\" width=\"190\" height=\"10\">[" +
      expression + "]</text></band></report>");
  const PageText* t = FindText(r.pages.at(0), "t");
  return t ? t->text : "<none>";
}

TEST(LmFormatFloat, PictureEmptyTextAndSeparator) {
  Engine engine;
  RegisterReportLibrary(engine.functions);
  // NOTHING holds an empty Value, for which the picture's fourth section is printed.
  engine.variables.Set("NOTHING", Value());
  // The third argument replaces the decimal comma whatever its length, while 0 or '0' keeps the
  // comma; '7,5' is read as a number; 'abc', an unknown name and an empty value all take the
  // empty-value text, which keeps any later semicolons.
  const std::pair<const char*, const char*> kCases[] = {
      {"LMFORMATFLOAT('0.00;;;нет', NOTHING)", "нет"},
      {"LMFORMATFLOAT('0.00', 12.5, '-')", "12-50"},
      {"LMFORMATFLOAT('0.00', 12.5)", "12,50"},
      {"LMFORMATFLOAT('0.00', 12.5, 0)", "12,50"},
      {"LMFORMATFLOAT('0.00', 12.5, '0')", "12,50"},
      {"LMFORMATFLOAT('0.00', 12.5, ' руб. ')", "12 руб. 50"},
      {"LMFORMATFLOAT('#,##0.00', 1234567.891, '.')", "1 234 567.89"},
      {"LMFORMATFLOAT('0.00;(0.00);ноль;пусто', 0, '.')", "ноль"},
      {"LMFORMATFLOAT('0.00;(0.00);;пусто', -3, '.')", "(3.00)"},
      {"LMFORMATFLOAT('0.00;;;пусто', 'abc')", "пусто"},
      {"LMFORMATFLOAT('0.00;;;пусто', '7,5', '.')", "7.50"},
      {"LMFORMATFLOAT('0.00;;;пусто', NOSUCHNAME, '.')", "пусто"},
      {"LMFORMATFLOAT('0.00;;;a;b', NOTHING)", "a;b"},
      {"LMFORMATFLOAT('0', 2.5, '.')", "3"},
  };
  // Streaming the expression names the failing case.
  for (const auto& [expression, expected] : kCases)
    EXPECT_EQ(Evaluate(engine, expression), expected) << expression;
}

}  // namespace
}  // namespace ks::report::test
