// The payment order and request through the command-line tool, run
// in-process: values and budget lines typed as options, the lines' sum
// question answered No unless --yes, refused lines and values leaving the
// tables as they were, and "doc check" with its findings and exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "base/clock.h"
#include "base/date.h"
#include "dictionaries/controlkeys.h"
#include "frames/frameregistry.h"
#include "payments/paycheck.h"
#include "payments/paymentkinds.h"
#include "payments/paysum.h"
#include "shell/cli.h"
#include "shell/cli_dicts.h"
#include "shell/cli_docs.h"
#include "shell/cli_storage.h"
#include "shell/registration.h"
#include "support/tempdir.h"

namespace ks::test {
namespace {

// Runs the command-line tool in-process against a temporary data folder and checks its exit codes,
// standard output and error text. PayDocsCli registers the program, frame classes and payment
// kinds once per suite; each test's fixture registers the storage, dictionary and document
// commands into its own registry. Cli points XDG_DATA_HOME at the temporary home and prepends
// --data, so every call within a test reads and writes the same folder. Ok also requires exit code
// 0 and returns the first output line, which the tests use as the new record's UID. MakeFirms
// stores a payer and a payee whose accounts pass the BIK key check.
struct CliResult {
  int rc = 0;
  std::string out, err;
};

class PayDocsCli : public ::testing::Test {
 protected:
  // Payment kinds are registered against the frame registry that was filled just before.
  static void SetUpTestSuite() {
    RegisterProgram();
    RegisterFrameClasses(Frames());
    RegisterPaymentKinds(Kinds(), Frames());
  }
  PayDocsCli() {
    RegisterStorageCommands(registry_);
    RegisterDictionaryCommands(registry_);
    RegisterDocumentCommands(registry_);
  }

  CliResult Cli(std::vector<std::string> argv) {
    // The final argument 1 makes setenv overwrite a value left by an earlier test.
    setenv("XDG_DATA_HOME", home_.str().c_str(), 1);
    argv.insert(argv.begin(), {"--data", (home_.path() / "DATA").string()});
    std::ostringstream out, err;
    const int rc = RunCli(argv, registry_, home_.path() / "bin" / "dokumentor-cli", out, err);
    return {rc, out.str(), err.str()};
  }
  std::string Ok(std::vector<std::string> argv) {
    const CliResult r = Cli(argv);
    EXPECT_EQ(r.rc, 0) << ::testing::PrintToString(argv) << "\n" << r.err;
    // When the output has no newline, find returns npos and substr keeps the whole output.
    return r.out.substr(0, r.out.find('\n'));
  }
  std::string Show(const std::string& uid) { return Cli({"doc", "show", uid}).out; }
  static bool HasLine(const std::string& text, const std::string& line) {
    // Prefixing a newline lets the first line match too. Because a trailing newline is required,
    // only whole lines match, never a prefix of a longer line.
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
  }
  // Tries digits 0 to 9 at index 8 until CheckAccount accepts the account for the BIK. If no digit
  // passes, the account is returned with 9 there.
  static std::string Account(const std::string& bik, std::string account) {
    for (char k = '0'; k <= '9'; ++k) {
      account[8] = k;
      if (CheckAccount(bik, account, AccountKind::Settlement) == AccountCheck::Valid) break;
    }
    return account;
  }
  void MakeFirms() {
    payer_ =
        Ok({"firm", "add", "SHRTNAME=Альфа", "FSELF=T", "INN=7727406020", "KPP=770801001", "BIK=044525225",
            "RASDEP=" + Account("044525225", "40702810000000000001"), "OFKDEP=02731234567"});
    payee_ = Ok({"firm", "add", "SHRTNAME=Бета", "INN=7707083893", "BIK=044525225",
                 "RASDEP=" + Account("044525225", "40702810000000000002")});
  }

  TempDir home_;
  CliRegistry registry_;
  std::string payer_, payee_;
  // Fixes today for every command, so date-dependent values stay the same between runs.
  // scoped_clock_ is declared after clock_, so it is built after the clock and destroyed before
  // it.
  FixedClock clock_{static_cast<double>(EncodeDate(2026, 9, 5))};
  ScopedClock scoped_clock_{clock_};
};

TEST_F(PayDocsCli, AnOrderWithTwoLinesIsStoredWithTheirTextsBuiltFromTheFormat) {
  MakeFirms();
  const std::string uid =
      Ok({"doc", "new", "PAYORDER", "--set", "FIRM=" + payer_, "--set", "PARTNER=" + payee_, "--set",
          "PRICE=1500", "--set", "NDS=22", "--set", "PURPOSE=Оплата", "--line",
          "GLAVA=075;RAZDEL=0709;STATIA=431;VID=327;E_KLASS=226;SUM_STR=1000;KOD_FP=000", "--line",
          "GLAVA=075;RAZDEL=0709;SUM_STR=500"});
  const std::string shown = Show(uid);
  for (const char* line :
       {"NDSSTR=в т. ч. НДС 22% - 270-49", "PAYRULES=2026", "PAYORD=5", "PAYKIND=01",
        "PAYCODE.1.FORMED=(075,07,09,431,327,226-1000.00,БО=,02731234567) КПРГ=000", "PAYCODE.2.SUM_STR=500"})
    EXPECT_TRUE(HasLine(shown, line)) << line << "\n" << shown;
  EXPECT_EQ(Cli({"doc", "check", uid}).rc, 0);
}

TEST_F(PayDocsCli, TheLinesSumQuestionIsAnsweredNoUnlessYesIsGiven) {
  // The three sums add to exactly 1000. Rounded to kopecks line by line, though, they make 0.01 +
  // 0.01 + 999.99 = 1000.01, which differs from PRICE 1000 and raises the question.
  const std::vector<std::string> order = {"doc",           "new",    "PAYORDER",       "--set",
                                          "PRICE=1000",    "--line", "SUM_STR=0.006",  "--line",
                                          "SUM_STR=0.006", "--line", "SUM_STR=999.988"};
  const CliResult no = Cli(order);
  // Without --yes the question is answered No, which gives exit code 1 and stores no document.
  EXPECT_EQ(no.rc, 1);
  EXPECT_NE(no.err.find("Операция отменена"), std::string::npos) << no.err;  // the question went to stderr
  const std::string list = Cli({"doc", "list", "PAYORDER"}).out;
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 1) << list;  // the header alone
  std::vector<std::string> yes = order;
  yes.push_back("--yes");
  const std::string uid = Ok(yes);
  // With --yes the order is stored, and the third line keeps its unrounded 999.988.
  EXPECT_TRUE(HasLine(Show(uid), "PAYCODE.3.SUM_STR=999.988"));
}

TEST_F(PayDocsCli, RefusedValuesAndLinesWriteNothing) {
  MakeFirms();
  struct Case {
    std::vector<std::string> argv;
    int rc;
    std::string message;
  };
  // Exit code 2 marks a malformed command line or an option the kind does not take; exit code 1
  // marks a value or line the document refuses. Only a substring of stderr is compared.
  const Case kCases[] = {
      {{"doc", "new", "PAYORDER", "--set", "PRICE=-5"}, 1, kNegativeSum},
      {{"doc", "new", "PAYORDER", "--line", "GLAVA=0750"}, 1, "Строка 1: значение GLAVA длиннее 3 символов"},
      {{"doc", "new", "PAYORDER", "--line", "GLAVA=075", "--line", "SUM_STR=много"},
       1,
       "Строка 2: неверный формат"},
      {{"doc", "new", "PAYORDER", "--line", "NOSUCH=1"}, 1, "Строка 1: нет поля NOSUCH"},
      {{"doc", "new", "PAYORDER", "--line", "OFK_DEP=1"}, 1, "Строка 1: поле OFK_DEP"},
      {{"doc", "new", "PAYORDER", "--line", "GLAVA"}, 2, "ПОЛЕ=ЗНАЧЕНИЕ"},
      {{"doc", "new", "PAYREQ", "--line", "GLAVA=075"}, 2, "только для платежного поручения"},
      {{"doc", "new", "PAYREQ", "--set", "ACCEPTDAYS=2,5"}, 1, "целым числом дней"},
      {{"doc", "new", "INWARRANT", "--yes"}, 2, "--yes только для PAYORDER и PAYREQ"},
  };
  // The DOC and PAYCODE dumps taken before and after the cases must match, which shows no refused
  // command wrote a row.
  const std::string before = Cli({"dump", "DOC"}).out + Cli({"dump", "PAYCODE"}).out;
  for (const Case& c : kCases) {
    const CliResult r = Cli(c.argv);
    EXPECT_EQ(r.rc, c.rc) << ::testing::PrintToString(c.argv) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(Cli({"dump", "DOC"}).out + Cli({"dump", "PAYCODE"}).out, before);
}

TEST_F(PayDocsCli, DocCheckPrintsEachFindingAndExitsOneWhenThereIsAny) {
  MakeFirms();
  // Replacing the first digit of a keyed account breaks its agreement with the BIK, and INN 123
  // yields the payee-INN finding.
  const std::string bad_payee =
      Ok({"firm", "add", "SHRTNAME=Гамма", "INN=123", "BIK=044525225",
          "RASDEP=" + Account("044525225", "40702810000000000003").replace(0, 1, "5")});
  const std::string fine = Ok(
      {"doc", "new", "PAYREQ", "--set", "FIRM=" + payer_, "--set", "PARTNER=" + payee_, "--set", "PRICE=10"});
  // A request with valid parties and a positive sum prints nothing and exits 0.
  const CliResult ok = Cli({"doc", "check", fine});
  EXPECT_EQ(ok.rc, 0) << ok.err;
  EXPECT_EQ(ok.out, "");

  // With no FIRM and no PRICE, check prints the sum finding, the payer-INN finding and both payee
  // findings, one per line in that order, and exits 1.
  const std::string bad = Ok({"doc", "new", "PAYREQ", "--set", "PARTNER=" + bad_payee});
  const CliResult r = Cli({"doc", "check", bad});
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.out, std::string(kSumNotPositive) + "\n" + kBadPayerInn + "\n" + kBadPayeeInn + "\n" +
                       kPayeeAccountVsBik + "\n");

  const std::string other = Ok({"doc", "new", "INWARRANT"});
  // A document of the INWARRANT kind also makes doc check exit 1.
  EXPECT_EQ(Cli({"doc", "check", other}).rc, 1);
}

}  // namespace
}  // namespace ks::test
