/*
 * Tests the report expression language through a small context. Names resolve from report
 * variables by their upper-cased form, calls go to a registry holding the standard functions, and
 * every total evaluates to empty. The cases cover operators, literals and coercion, and the lazy
 * IIF and AND. They also cover syntax errors with their offsets, the depth and length limits, and
 * runtime messages. Registered functions that evaluate arguments on demand, the standard
 * functions, and the parse-time hook that collects SUM and COUNT totals are tested as well.
 */
#include <gtest/gtest.h>

#include "printing/report/expression.h"
#include "printing/report/reportfunctions.h"
#include "printing/report/reportvariables.h"
#include "printing/report/standardfunctions.h"
#include "reportfixture.h"

namespace ks::report {
namespace {

// Names from report variables, functions from a registry.
class Context : public IEvalContext {
 public:
  Context() { RegisterStandardFunctions(functions); }
  // The upper-cased name is used for lookup and the name as written for the message, so
  // "сумма.итого" finds "Сумма.Итого".
  Value ResolveName(const std::string& upper, const std::string& name) override {
    if (const Value* v = variables.FindUpper(upper)) return *v;
    throw Exception("Неизвестное имя \"" + name + "\"");
  }
  Value CallFunction(const std::string& upper, FunctionCall& call) override {
    return functions.Call(upper, call);
  }
  // Any total index gives an empty value, because these tests evaluate no totals.
  Value AggregateValue(int) override { return Value(); }

  ReportVariables variables;
  FunctionRegistry functions;
};

Value Eval(const std::string& text, Context& context) { return Expression::Parse(text).Evaluate(context); }

struct Case {
  const char* text;
  Value expected;
};

TEST(ExpressionTest, OperatorsAndLiterals) {
  Context c;
  c.variables.Set("Сумма.Итого", Value(1250.5));
  c.variables.Set("N", Value(7));
  c.variables.Set("Имя", Value("Иван"));
  // "/" gives a real 3.5 and div an integer 3. A number added to a string is joined as text.
  // Doubled quotes stand for one quote. '10' = 10 compares equal, and the integer maximum plus one
  // becomes a real instead of wrapping.
  const Case cases[] = {
      {"1 + 2 * 3", Value(7)},
      {"(1 + 2) * 3", Value(9)},
      {"7 / 2", Value(3.5)},
      {"7 div 2", Value(3)},
      {"7 MOD 2", Value(1)},
      {"-N + 10", Value(3)},
      {"'Счет № ' + N", Value("Счет № 7")},
      {"\"a\"\"b\" + 'c''d'", Value("a\"bc'd")},
      {"сумма.итого * 2", Value(2501.0)},
      {"1 < 2 and 'б' > 'а'", Value(true)},
      {"not 1 = 1 or 2 <> 2", Value(false)},
      {"'10' = 10", Value(true)},
      {"'abc' < 'abd'", Value(true)},
      {"N >= 7 AND N <= 7", Value(true)},
      {"IIF(N > 5, 'много', 'мало')", Value("много")},
      {"TRUE", Value(true)},
      {"9223372036854775807 + 1", Value(9223372036854775808.0)},
      {"Имя + ' ' + COPY('Петрович', 1, 4)", Value("Иван Петр")},
  };
  for (const Case& k : cases) EXPECT_EQ(Eval(k.text, c), k.expected) << k.text;
}

TEST(ExpressionTest, IifEvaluatesOnlyTheBranchItReturns) {
  Context c;
  EXPECT_EQ(Eval("IIF(1 = 1, 'да', НЕТ_ТАКОГО)", c), Value("да"));
  EXPECT_EQ(Eval("IIF(1 = 2, 1 / 0, 5)", c), Value(5));
  // AND stops at a false left side, so 1 / 0 on the right is never evaluated.
  EXPECT_EQ(Eval("1 = 2 and 1 / 0 = 1", c), Value(false));
}

TEST(ExpressionTest, SyntaxErrorsGivePositions) {
  struct Bad {
    const char* text;
    size_t position;
  };
  // Positions are zero-based offsets: "1 +" fails at 3, its end. An unterminated string fails at
  // its opening quote, 0. A wrong IIF argument count and a SUM without a totals hook fail at the
  // start of the call.
  const Bad cases[] = {{"1 +", 3},       {"(1 + 2", 6}, {"'abc", 0}, {"1 $ 2", 2}, {"F(1,", 4},
                       {"IIF(1, 2)", 0}, {"12abc", 0},  {"1 2", 2},  {"and", 0},   {"SUM(X)", 0}};
  for (const Bad& b : cases) {
    try {
      Expression::Parse(b.text);
      ADD_FAILURE() << b.text << " parsed";
    } catch (const ExpressionError& e) {
      EXPECT_EQ(e.position(), b.position) << b.text << ": " << e.what();
    }
  }
}

// Both 5000 nested parentheses and a chain of 5000 additions give a parse error instead of
// exhausting the stack, while a chain of 200 still evaluates to 201.
TEST(ExpressionTest, DeepOrLongExpressionsAreRefusedNotOverflowed) {
  EXPECT_THROW(Expression::Parse(std::string(5000, '(') + "1" + std::string(5000, ')')), ExpressionError);
  std::string chain = "1";
  for (int i = 0; i < 5000; ++i) chain += "+1";
  EXPECT_THROW(Expression::Parse(chain), ExpressionError);
  std::string fine = "1";
  for (int i = 0; i < 200; ++i) fine += "+1";
  Context c;
  EXPECT_EQ(Eval(fine, c), Value(201));
}

TEST(ExpressionTest, RuntimeErrors) {
  Context c;
  c.variables.Set("T", Value("текст"));
  const std::pair<const char*, const char*> cases[] = {
      {"1 / 0", "Деление на ноль"},
      {"5 mod 0", "Деление на ноль"},
      {"НетТакого + 1", "Неизвестное имя \"НетТакого\""},
      {"НЕТФУНКЦИИ(1)", "Неизвестная функция \"НЕТФУНКЦИИ\""},
      {"COPY('a')", "Неверное число аргументов функции \"COPY\""},
      {"T * 2", "Невозможно преобразовать"},
  };
  for (const auto& [text, message] : cases) {
    try {
      Eval(text, c);
      ADD_FAILURE() << text;
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << text << ": " << e.what();
    }
  }
}

TEST(ExpressionTest, RegisteredFunctionsEvaluateArgumentsOnDemand) {
  Context c;
  std::vector<std::string> seen;
  c.functions.Register("ВТОРОЙ", 0, 3, [&seen](FunctionCall& call) {
    seen.push_back(call.ArgText(1));
    return call.Arg(1);  // never evaluates argument 0
  });
  // The name is found regardless of case. Argument 0, 1 / 0, raises nothing because the function
  // never asks for it, and ArgText returns the argument's source text.
  EXPECT_EQ(Eval("второй(1 / 0, 'x' + 'y')", c), Value("xy"));
  EXPECT_EQ(seen, std::vector<std::string>{"'x' + 'y'"});
  // With no arguments given, asking for argument 1 yields an empty value.
  EXPECT_EQ(Eval("ВТОРОЙ()", c), Value());
}

TEST(ExpressionTest, StandardFunctions) {
  Context c;
  // COPY counts from 1, and a start past the end gives "". LENGTH counts characters, so "Ёлка" is
  // 4. FORMATFLOAT puts a comma before the decimals. ROUND takes halves away from zero, so 2.5
  // gives 3 and -1.005 gives -1.01. INT cuts toward zero, so -3.7 gives -3.
  const Case cases[] = {
      {"COPY('Документ', 3)", Value("кумент")},
      {"COPY('Документ', 3, 2)", Value("ку")},
      {"COPY('abc', 5, 1)", Value("")},
      {"LENGTH('Ёлка')", Value(4)},
      {"POS('мен', 'Документ')", Value(5)},
      {"UPPERCASE('ёлка')", Value("ЁЛКА")},
      {"TRIM('  а б  ')", Value("а б")},
      {"FORMATFLOAT('0.00', 1234.5)", Value("1234,50")},
      {"ROUND(2.5)", Value(3)},
      {"ROUND(-1.005, 2)", Value(-1.01)},
      {"INT(-3.7)", Value(-3)},
      {"MAXNUM(2, 10)", Value(10)},
      {"STR(12)", Value("12")},
  };
  for (const Case& k : cases) EXPECT_EQ(Eval(k.text, c), k.expected) << k.text;
}

// The hook runs once per total while parsing and returns the index the total will be read by.
// Names lists only A.X, since Полоса1 is taken as COUNT's band rather than as a name. SUM with two
// arguments is refused.
TEST(ExpressionTest, TotalsGoThroughTheHook) {
  std::vector<Expression::Aggregate> seen;
  const Expression e =
      Expression::Parse("SUM(A.X * 2) + COUNT(Полоса1)", [&seen](const Expression::Aggregate& a) {
        seen.push_back(a);
        return static_cast<int>(seen.size() - 1);
      });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].kind, AggregateKind::Sum);
  EXPECT_EQ(seen[0].argument_text, "A.X * 2");
  EXPECT_EQ(seen[1].kind, AggregateKind::Count);
  EXPECT_EQ(seen[1].band, "Полоса1");
  EXPECT_EQ(e.Names(), std::vector<std::string>{"A.X"});
  EXPECT_THROW(Expression::Parse("SUM(1, 2 + 3)", [](const auto&) { return 0; }), ExpressionError);
}

}  // namespace
}  // namespace ks::report
