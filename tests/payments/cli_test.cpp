// The money documents through the command-line tool, run in-process: a
// goods document made with row add, receipt orders filled from it with the
// dialog's answers, an advance report with an items file, and bad input
// refused with a Russian message, leaving DOC, ADVPAY and GOODS as they were.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/clock.h"
#include "base/date.h"
#include "frames/frameregistry.h"
#include "payments/paymentkinds.h"
#include "shell/cli.h"
#include "shell/cli_dicts.h"
#include "shell/cli_docs.h"
#include "shell/cli_rows.h"
#include "shell/cli_storage.h"
#include "shell/registration.h"
#include "support/tempdir.h"

namespace ks::test {
namespace {

struct CliRun {
  int rc = 0;
  std::string out, err;
  // Splits the captured output on newlines, and getline drops each line's newline. For example
  // "a\nb\n" gives {"a", "b"} and an empty output gives no lines. The receipt-order test counts
  // the created orders with it.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

class PaymentsCli : public ::testing::Test {
 protected:
  // Runs once for the whole suite and fills the shared Frames() and Kinds() registries. Payment
  // kinds are registered against Frames() after the frame classes are already in it.
  static void SetUpTestSuite() {
    RegisterProgram();
    RegisterFrameClasses(Frames());
    RegisterPaymentKinds(Kinds(), Frames());
  }
  // Each test gets a fresh registry_, with the storage, dictionary, document and row commands
  // registered into it.
  PaymentsCli() {
    RegisterStorageCommands(registry_);
    RegisterDictionaryCommands(registry_);
    RegisterDocumentCommands(registry_);
    RegisterRowCommands(registry_);
  }

  // Every run points XDG_DATA_HOME at this test's temp dir and passes --data <home>/DATA, so runs
  // share that test's tables and no other test's. argv is taken by value, so the inserted options
  // never reach the caller's vector.
  CliRun Cli(std::vector<std::string> argv) {
    setenv("XDG_DATA_HOME", home_.str().c_str(), 1);
    argv.insert(argv.begin(), {"--data", (home_.path() / "DATA").string()});
    std::ostringstream out, err;
    const int rc = RunCli(argv, registry_, home_.path() / "bin" / "dokumentor-cli", out, err);
    return {rc, out.str(), err.str()};
  }
  // Fails the test unless the exit code is 0, printing argv and stderr. It returns only the first
  // line of output, which for the add commands is the new row's uid. If there is no newline, find
  // gives npos and the whole output is returned.
  std::string Ok(std::vector<std::string> argv) {
    const CliRun r = Cli(argv);
    EXPECT_EQ(r.rc, 0) << ::testing::PrintToString(argv) << "\n" << r.err;
    return r.out.substr(0, r.out.find('\n'));
  }
  std::string Dump(const std::string& table) { return Cli({"dump", table}).out; }
  std::string Show(const std::string& uid) { return Cli({"doc", "show", uid}).out; }
  // Adding "\n" in front lets the first line match, and the trailing "\n" makes it a whole-line
  // match. So "PRICE=1" does not match a line "PRICE=100", and a last line printed without a
  // newline would not match at all.
  static bool HasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
  }
  // An invoice № 12 of 01.02.2005 with one line of 5 × 5000.00.
  std::string Invoice() {
    // firm_ becomes the seller (FSELF=T), and later tests compare FIRM= against it. The single
    // GOODS row is tied to the DOC row through DOCID, giving the 5 × 5000 = 25000 total.
    firm_ = Ok({"firm", "add", "SHRTNAME=Продавец", "FSELF=T"});
    const std::string uid =
        Ok({"row", "add", "DOC", "FTYPE=40", "STRNUM=12", "FDATE=01.02.2005", "FIRM=" + firm_});
    Ok({"row", "add", "GOODS", "DOCID=" + uid, "ORDERA=0", "FCOUNT=5", "PRICE=5000"});
    return uid;
  }

  TempDir home_;
  CliRegistry registry_;
  std::string firm_;
  FixedClock clock_{static_cast<double>(EncodeDate(2024, 3, 15))};
  // Declared after clock_, so clock_ exists before it is installed and outlives it. Every run sees
  // 15.03.2024 as today.
  ScopedClock scoped_clock_{clock_};
};

TEST_F(PaymentsCli, ReceiptOrdersAreFilledWithTheAnswersGivenAndPrintedOpenedLast) {
  const std::string invoice = Invoice();
  // Splitting 25000 by 10000,00 gives 10000, 10000 and the remaining 5000, so there are three
  // orders. Their numbers count on from К-7, and their dates count one day at a time from the
  // invoice's 01.02.2005.
  const CliRun r = Cli({"doc", "new", "INWARRANT", "--fill-from", invoice, "--split", "10000,00",
                     "--start-number", "К-7", "--basis", "За товар"});
  ASSERT_EQ(r.rc, 0) << r.err;
  const std::vector<std::string> uids = r.Lines();
  ASSERT_EQ(uids.size(), 3u);
  const char* kNumbers[] = {"К-7", "К-8", "К-9"};
  const char* kDates[] = {"01.02.2005", "02.02.2005", "03.02.2005"};
  const char* kSums[] = {"10000", "10000", "5000"};
  for (size_t i = 0; i < uids.size(); ++i) {
    const std::string shown = Show(uids[i]);
    EXPECT_TRUE(HasLine(shown, std::string("STRNUM=") + kNumbers[i])) << shown;
    EXPECT_TRUE(HasLine(shown, std::string("FDATE=") + kDates[i])) << shown;
    EXPECT_TRUE(HasLine(shown, std::string("PRICE=") + kSums[i])) << shown;
    EXPECT_TRUE(HasLine(shown, "BASIS=За товар")) << shown;
    EXPECT_TRUE(HasLine(shown, "FIRM=" + firm_)) << shown;
  }

  // Without --split, one order takes the whole 25000 and --date replaces the invoice date. Its
  // number continues from К-9, the last order stored above.
  const CliRun whole = Cli({"doc", "new", "INWARRANT", "--fill-from", invoice, "--date", "10.03.2024"});
  ASSERT_EQ(whole.rc, 0) << whole.err;
  ASSERT_EQ(whole.Lines().size(), 1u);
  const std::string shown = Show(whole.Lines()[0]);
  EXPECT_TRUE(HasLine(shown, "PRICE=25000")) << shown;
  EXPECT_TRUE(HasLine(shown, "FDATE=10.03.2024")) << shown;
  EXPECT_TRUE(HasLine(shown, "STRNUM=К-10")) << shown;  // after the last stored order
}

TEST_F(PaymentsCli, SetRunsTheFramesRulesAsTyping) {
  const std::string firm = Ok({"firm", "add", "SHRTNAME=Мы", "FSELF=T"});
  const std::string partner = Ok({"firm", "add", "SHRTNAME=Они"});
  const std::string person = Ok({"row", "add", "PEOPLE", "FIRMID=" + partner, "SCNDNAME=Петров"});
  // The figures follow the tax taken from inside the amount: 118 × 18 / 118 = 18.00, while FSUM
  // stays 118.
  const std::string uid =
      Ok({"doc", "new", "INWARRANT", "--set", "FIRM=" + firm, "--set", "PARTNER=" + partner, "--set",
          "PEOPLEID=" + person, "--set", "PRICE=118,00", "--set", "NDS=-18"});
  const std::string shown = Show(uid);
  EXPECT_TRUE(HasLine(shown, "NDS=-18")) << shown;
  EXPECT_TRUE(HasLine(shown, "TAXPART=НДС 18% - 18 руб. 00 коп.")) << shown;
  EXPECT_TRUE(HasLine(shown, "FSUM=118")) << shown;
  EXPECT_TRUE(HasLine(shown, "PEOPLEID=" + person)) << shown;
  EXPECT_TRUE(HasLine(shown, "SOLID=T")) << shown;
}

TEST_F(PaymentsCli, ACashOrdersCurrencyIsChosenLikeItsDropDown) {
  const std::string firm = Ok({"firm", "add", "SHRTNAME=Мы", "FSELF=T"});
  const std::string usd = Ok({"row", "add", "CURREXCH", "FNAME=USD", "RATE=90"});
  for (const char* kind : {"INWARRANT", "OUTWARRANT"}) {
    SCOPED_TRACE(kind);
    const std::string uid =
        Ok({"doc", "new", kind, "--set", "FIRM=" + firm, "--set", "PRICE=100", "--set", "CURRID=" + usd});
    std::string shown = Show(uid);
    EXPECT_TRUE(HasLine(shown, "BYCURR=T")) << shown;
    EXPECT_TRUE(HasLine(shown, "CURRID=" + usd)) << shown;
    // The empty value is the drop-down's "р.".
    Ok({"doc", "set", uid, "--set", "CURRID=", "--answer", "existing"});
    shown = Show(uid);
    EXPECT_TRUE(HasLine(shown, "BYCURR=F")) << shown;
    EXPECT_TRUE(HasLine(shown, "CURRID=0")) << shown;
  }
}

TEST_F(PaymentsCli, AnAdvanceReportTakesItsItemsFromAFile) {
  const std::string firm = Ok({"firm", "add", "SHRTNAME=Мы", "FSELF=T"});
  const std::filesystem::path items = home_.path() / "items.tsv";
  // The first row names the columns. The sums use a comma in one row and a point in the other, so
  // 100,00 + 250.50 must total 350.5. The second row leaves FDINV empty.
  std::ofstream(items) << "FDATE\tFSTRNUM\tFDESC\tFSUMV_N\tFDINV\n"
                       << "01.03.2024\t1\tБилет\t100,00\t26\n"
                       << "02.03.2024\t2\tГостиница\t250.50\t\n";
  const std::string uid = Ok({"doc", "new", "ADVPAY", "--set", "FIRM=" + firm, "--set", "FDATE=05.03.2024",
                              "--items", items.string()});
  EXPECT_TRUE(HasLine(Show(uid), "FSUM=350.5")) << Show(uid);
  const std::string dump = Dump("ADVPAY");
  EXPECT_NE(dump.find("Гостиница"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\t26\t71.1\t1"), std::string::npos) << dump;  // the debit carried, ORDERA 1
}

TEST_F(PaymentsCli, ADocumentRowAddedTakesItsNumberFromItsNumberText) {
  firm_ = Ok({"firm", "add", "SHRTNAME=Продавец", "FSELF=T"});
  const struct {
    const char* strnum;
    const char* intnum;
  } kCases[] = {{"12", "12"}, {"А-15/2", "15"}, {"007", "7"}, {"б/н", "0"}, {"99999999999", "2147483647"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.strnum);
    const std::string uid =
        Ok({"row", "add", "DOC", "FTYPE=40", std::string("STRNUM=") + c.strnum, "FIRM=" + firm_});
    EXPECT_TRUE(HasLine(Show(uid), std::string("INTNUM=") + c.intnum)) << Show(uid);
  }
  // Numbering finds a row so added as the last of its kind and firm.
  Ok({"row", "add", "DOC", "FTYPE=20", "STRNUM=К-41", "FIRM=" + firm_});
  Ok({"row", "add", "DOC", "FTYPE=20", "STRNUM=К-9", "FIRM=" + firm_});
  // The expected 42 is 41 + 1: К-9, added after К-41, does not lower the next number. The test
  // expects these FTYPE=20 rows to be counted for INWARRANT.
  EXPECT_EQ(Ok({"doc", "next-number", "INWARRANT", "--firm", firm_}), "42");
}

TEST_F(PaymentsCli, BadInputIsRefusedAndLeavesTheTablesAsTheyWere) {
  const std::string invoice = Invoice();
  const std::string partner = Ok({"firm", "add", "SHRTNAME=Они"});
  // The person belongs to firm_, not to partner, so the PEOPLEID case below is refused.
  const std::string stranger = Ok({"row", "add", "PEOPLE", "FIRMID=" + firm_, "SCNDNAME=Чужой"});
  const std::filesystem::path bad_items = home_.path() / "bad.tsv";
  std::ofstream(bad_items) << "FDESC\tFSUMV_N\nБилет\tмного\n";
  struct Case {
    std::vector<std::string> argv;
    int rc;
    std::string message;
  };
  const Case kCases[] = {
      {{"doc", "new", "INWARRANT", "--fill-from", invoice, "--split", "0"},
       1,
       "Сумма разбиения должна быть больше нуля"},
      {{"doc", "new", "INWARRANT", "--fill-from", "99999"}, 1, ":-("},
      {{"doc", "new", "INWARRANT", "--fill-from", invoice, "--split", "много"}, 2, "--split"},
      {{"doc", "new", "INWARRANT", "--set", "PRICE=сто"}, 1, "PRICE"},
      {{"doc", "new", "INWARRANT", "--set", "NOSUCH=1"}, 1, "NOSUCH"},
      {{"doc", "new", "OUTWARRANT", "--set", "CURRID=777"}, 1, "CURREXCH"},
      {{"doc", "new", "INWARRANT", "--set", "PARTNER=" + partner, "--set", "PEOPLEID=" + stranger},
       1,
       "Представитель не относится"},
      {{"doc", "new", "ADVPAY", "--items", bad_items.string()}, 1, "строка 2"},
      {{"doc", "new", "ADVPAY", "--items", (home_.path() / "missing.tsv").string()}, 1, "Не могу открыть"},
      {{"doc", "new", "OUTWARRANT", "--items", bad_items.string()}, 2, "--items"},
      {{"doc", "new", "OUTWARRANT", "--split", "100"}, 2, "INWARRANT"},
      {{"row", "add", "GOODS", "DOCID=" + invoice, "FCOUNT=пять"}, 1, "FCOUNT"},
      {{"row", "add", "GOODS", "DOCID=" + invoice, "GTD=" + std::string(51, '7')}, 1, "длиннее 50"},
      {{"row", "add", "GOODS", "NOSUCH=1"}, 1, "NOSUCH"},
      {{"row", "add", "DOC", "UID=5"}, 1, "UID"},
      {{"row", "add", "DOC", "STRNUM=5", "INTNUM=7"}, 1, "INTNUM"},
  };
  // The snapshot is taken after the invoice, partner and person rows exist, so those rows are part
  // of the baseline. After every refused case, all three tables must still be identical to it.
  const std::string doc = Dump("DOC"), advpay = Dump("ADVPAY"), goods = Dump("GOODS");
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.argv));
    const CliRun r = Cli(c.argv);
    EXPECT_EQ(r.rc, c.rc);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(Dump("DOC"), doc);
    EXPECT_EQ(Dump("ADVPAY"), advpay);
    EXPECT_EQ(Dump("GOODS"), goods);
  }
}

}  // namespace
}  // namespace ks::test
