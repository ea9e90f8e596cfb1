// PAYCODELINES of the report function library: the printed texts of a
// document's budget lines as stored, in their order.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "frames/budgetlines.h"
#include "printing/report/expression.h"
#include "printing/reportlib.h"
#include "storage/datamodules.h"
#include "support/data/datafolder.h"

namespace ks::test {
namespace {

// Evaluates calls of the library's functions, with no names.
class CallsOnly : public report::IEvalContext {
 public:
  CallsOnly() { RegisterReportLibrary(functions_); }
  Value ResolveName(const std::string&, const std::string& name) override { throw Exception(name); }
  Value CallFunction(const std::string& upper, report::FunctionCall& call) override {
    return functions_.Call(upper, call);
  }
  Value AggregateValue(int) override { return Value(); }

 private:
  report::FunctionRegistry functions_;
};

std::string Lines(const std::string& argument) {
  CallsOnly context;
  return report::Expression::Parse("PAYCODELINES(" + argument + ")").Evaluate(context).AsString();
}

BudgetLine Formed(const std::string& text) {
  BudgetLine line;
  line.formed = text;
  return line;
}

TEST(PayCodeLines, TheStoredTextsOfTheDocumentInOrder) {
  DataFolder data;
  SetDataModules(&data.modules());
  TCBDataSet& paycode = *data.modules().main.tables.ByName("cbtPayCode");
  WriteBudgetLines(paycode, 7, {Formed("(075,07,09) КПРГ=000"), Formed("второй"), Formed("")});
  WriteBudgetLines(paycode, 8, {Formed("чужой")});
  WriteBudgetLines(paycode, 70, {Formed("тоже чужой")});
  EXPECT_EQ(Lines("7"), "(075,07,09) КПРГ=000\r\nвторой\r\n\r\n");
  EXPECT_EQ(Lines("8"), "чужой\r\n");
  EXPECT_EQ(Lines("9"), "");
  EXPECT_EQ(Lines("0"), "");
  EXPECT_EQ(Lines("-7"), "");
  EXPECT_EQ(Lines("'x'"), "");
  SetDataModules(nullptr);
  EXPECT_EQ(Lines("7"), "");  // no database: the fallback, no message
}

}  // namespace
}  // namespace ks::test
