// `tax-fields` run in-process: the values the wizard builds from answers
// given as options, under both rule sets, and refused answers (exit 2,
// the reason on standard error, nothing on standard output).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/clock.h"
#include "base/date.h"
#include "shell/cli.h"
#include "shell/cli_taxfields.h"
#include "support/tempdir.h"

namespace ks::test {
namespace {

// Holds the exit code together with everything written to standard output and standard error.
struct CliResult {
  int rc;
  std::string out, err;
};

class TaxFieldsCli : public ::testing::Test {
 protected:
  // Each fixture has its own registry, holding only the tax-fields commands.
  TaxFieldsCli() { RegisterTaxFieldsCommands(registry_); }
  CliResult Cli(std::vector<std::string> args, std::vector<std::string> global = {}) {
    // Points the XDG data folder at this test's temp directory before every run, replacing any
    // value already set.
    setenv("XDG_DATA_HOME", home_.str().c_str(), 1);
    // The two inserts at the front give the order: global options, then "tax-fields", then the
    // command's own options.
    args.insert(args.begin(), "tax-fields");
    args.insert(args.begin(), global.begin(), global.end());
    std::ostringstream out, err;
    // The program path handed to RunCli lies under the temp directory.
    const int rc = RunCli(args, registry_, home_.path() / "bin" / "dokumentor-cli", out, err);
    return {rc, out.str(), err.str()};
  }
  TempDir home_;
  CliRegistry registry_;
  // Fixes today at 15.03.2026; that date is the default document date for ЗД and the year of
  // today's periods.
  FixedClock clock_{static_cast<double>(EncodeDate(2026, 3, 15))};
  // Declared after clock_, so it is built after the clock and torn down before it.
  ScopedClock scoped_clock_{clock_};
};

TEST_F(TaxFieldsCli, PrintsTheValuesOfTheAnswers) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"--rules", "2008", "--kbk", "18210102010011000110", "--okato", "45286590000", "--base", "ТП",
        "--period", "МС.02.2003", "--num", "7", "--docdate", "05.03.2003", "--kind", "НС"},
       "ClassCode=18210102010011000110\nOKATCode=45286590000\nBase=ТП\nPeriod=МС.02.2003\nNum=0\n"
       "DocDate=05.03.2003\nPayKind=НС\n"},
      {{"--rules", "2008", "--base", "ТР", "--date", "05.09.2003", "--num", "12", "--docdate", "0"},
       "ClassCode=0\nOKATCode=0\nBase=ТР\nPeriod=05.09.2003\nNum=12\nDocDate=0\nPayKind=0\n"},
      {{"--rules", "2008", "--base", "АП", "--date", "05.09.2003", "--num", "3", "--docdate", "01.02.2003"},
       "ClassCode=0\nOKATCode=0\nBase=АП\nPeriod=0\nNum=3\nDocDate=01.02.2003\nPayKind=0\n"},
      {{"--rules", "2008", "--base", "ЗД", "--period", "ГД.00.2025", "--num", "1"},
       "ClassCode=0\nOKATCode=0\nBase=ЗД\nPeriod=ГД.00.2025\nNum=1\nDocDate=15.03.2026\nPayKind=0\n"},
      {{"--rules", "2026", "--enp"},
       "ClassCode=18201061201010000510\nOKATCode=0\nBase=0\nPeriod=0\nNum=0\nDocDate=0\nPayKind=\nState=01\n"
       "PayCode=0\nPayeeName=Казначейство России (ФНС России)\nPayeeINN=7727406020\nPayeeKPP=770801001\n"
       "PayeeBIK=017003983\nPayeeAccount=03100643000000018500\nPayeeCorrAccount=40102810445370000059\n"},
      {{"--rules", "2026", "--state", "02", "--uin", "1234567890123456789012345", "--kbk",
        "18210102010011000110", "--okato", "45382000", "--base", "ТП", "--period", "КВ.04.2025", "--docdate",
        "0"},
       "ClassCode=18210102010011000110\nOKATCode=45382000\nBase=ТП\nPeriod=КВ.04.2025\nNum=0\nDocDate=0\n"
       "PayKind=\nState=02\nPayCode=1234567890123456789012345\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CliResult r = Cli(c.args);
    // On a non-zero exit the error text is printed to help find the cause.
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

TEST_F(TaxFieldsCli, RefusedAnswers) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {{"--rules", "2008", "--base", "ТП", "--period", "МС.02.20o3"}, "Неверно указан год"},
      {{"--rules", "2008", "--base", "ТП", "--period", "КВ.05.2003"}, "Неверно указан номер периода КВ: 05"},
      {{"--rules", "2008", "--base", "ТП", "--period", "ГД.01.2003"}, "Неверно указан номер периода ГД: 01"},
      {{"--rules", "2026", "--base", "ТП", "--period", "ПЛ.03.2026"}, "Неверно указан номер периода ПЛ: 03"},
      {{"--rules", "2026", "--base", "ТП", "--period", "Д1.01.2026"}, "Неизвестный код периода: Д1"},
      {{"--rules", "2026", "--base", "АП"}, "Неизвестное основание платежа: АП"},
      {{"--rules", "2026", "--kind", "НС"}, "Поле 110 не заполняется по правилам 2026 года"},
      {{"--rules", "2026", "--uin", "123"}, "Код (УИН) должен содержать 20 или 25 знаков либо 0"},
      {{"--rules", "2026", "--state", "08"}, "Неверно указан статус плательщика: 08"},
      {{"--rules", "2008", "--enp"}, "Единый налоговый платеж не предусмотрен правилами 2008 года"},
      {{"--rules", "1999"}, "Правила заполнения: 2008 или 2026"},
      {{"--period", "МС.01.2026", "--date", "01.01.2026"}, "Укажите либо --period, либо --date"},
      {{"--rules", "2008", "--base", "ТР", "--date", "31.02.2003"}, "Неверная дата --date: 31.02.2003"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CliResult r = Cli(c.args);
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.out, "");
    // When standard error has no newline, find returns npos and substr takes the whole text.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.reason);
  }
}

TEST_F(TaxFieldsCli, RuleSetDefaultsToTheSetting) {
  // With no setting and no options the output holds State=01, which only today's rules print.
  EXPECT_NE(Cli({}).out.find("State=01\n"), std::string::npos);  // absent: today's rules
  // The ini file uses CRLF line ends and sets PAYRULES to 2008.
  std::ofstream(home_.path() / "ks.ini") << "[DEFAULTS]\r\nPAYRULES=2008\r\n";
  // The file is passed as a global option, so it goes before the command name.
  const CliResult r = Cli({}, {"--ini-file", (home_.path() / "ks.ini").string()});
  // Under the older rules no State line is printed at all.
  EXPECT_EQ(r.out.find("State="), std::string::npos) << r.out << r.err;
}

}  // namespace
}  // namespace ks::test
