// The archive's command-line commands run in-process on a data folder of
// the test's own: doc list with its filters and orders, doc mark, pay add,
// list and delete (with --by), find, and the refusals that write nothing.
#include <gtest/gtest.h>

#include <sstream>

#include "base/clock.h"
#include "base/date.h"
#include "shell/cli.h"
#include "shell/cli_dicts.h"
#include "shell/cli_docs.h"
#include "shell/cli_storage.h"
#include "shell/registration.h"
#include "storage/datamodules.h"
#include "support/tempdir.h"

namespace ks::test {
namespace {

// Exit code and the captured standard output and error of one in-process run.
struct CliResult {
  int rc = 0;
  std::string out, err;
};

class CliArchive : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterProgram(); }

  // Registers the commands, runs init to create the database, and adds one own firm and one other
  // firm through the CLI; Ok returns the first output line, the new firm's UID. The four documents
  // are then written directly, and `db` goes out of scope when SetUp returns, before any test runs
  // the CLI.
  void SetUp() override {
    RegisterStorageCommands(registry_);
    RegisterDictionaryCommands(registry_);
    RegisterDocumentCommands(registry_);
    ASSERT_EQ(Cli({"init"}).rc, 0);
    romashka_ = Ok({"firm", "add", "SHRTNAME=Ромашка", "FSELF=T"});
    lutik_ = Ok({"firm", "add", "SHRTNAME=Лютик", "FSELF=F"});
    OpenedDatabase db;
    auto add = [&](int type, const std::string& number, double sum, int day, int folder,
                   const std::string& firm, const std::string& partner) {
      TCBDataSet& doc = db.modules().main.cbtDoc();
      doc.Append();
      doc.FieldByName("FTYPE").SetAsInteger(type);
      doc.FieldByName("STRNUM").SetAsString(number);
      doc.FieldByName("INTNUM").SetAsInteger(std::stoll(number));
      doc.FieldByName("FSUM").SetAsFloat(sum);
      doc.FieldByName("FDATE").SetAsDate(EncodeDate(2024, 2, day));
      doc.FieldByName("FOLDER").SetAsInteger(folder);
      // An empty firm or partner string stores 0, meaning no firm.
      doc.FieldByName("FIRM").SetAsInteger(firm.empty() ? 0 : std::stoll(firm));
      doc.FieldByName("PARTNER").SetAsInteger(partner.empty() ? 0 : std::stoll(partner));
      doc.Post();
      return std::to_string(doc.FieldByName("UID").AsInteger());
    };
    // Three documents of kind 40 and one of kind 10: first_ has sum 100 on day 1 with firm and
    // partner; second_ has sum 50 on day 10 with no partner; received_ is in folder 1; order_ is
    // number 15 with sum 100 on day 5.
    first_ = add(40, "1", 100, 1, 0, romashka_, lutik_);
    second_ = add(40, "2", 50, 10, 0, romashka_, "");
    received_ = add(40, "3", 10, 3, 1, lutik_, "");
    order_ = add(10, "15", 100, 5, 0, romashka_, lutik_);
  }

  CliResult Cli(std::vector<std::string> argv) {
    // Points XDG_DATA_HOME at the temp dir and passes --data explicitly, so every run reads and
    // writes only this test's folder.
    setenv("XDG_DATA_HOME", home_.str().c_str(), 1);
    argv.insert(argv.begin(), {"--data", (home_.path() / "DATA").string()});
    std::ostringstream out, err;
    const int rc = RunCli(argv, registry_, home_.path() / "bin" / "dokumentor-cli", out, err);
    return {rc, out.str(), err.str()};
  }
  // Fails the test on a non-zero code; the substr up to the first newline returns the whole output
  // when there is no newline.
  std::string Ok(std::vector<std::string> argv) {
    const CliResult r = Cli(argv);
    EXPECT_EQ(r.rc, 0) << ::testing::PrintToString(argv) << "\n" << r.err;
    return r.out.substr(0, r.out.find('\n'));
  }
  // The first column of every row after the header.
  std::vector<std::string> Uids(std::vector<std::string> argv) {
    const CliResult r = Cli(argv);
    EXPECT_EQ(r.rc, 0) << r.err;
    std::vector<std::string> out;
    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) out.push_back(line.substr(0, line.find('\t')));
    return out;
  }
  std::string Row(const std::vector<std::string>& argv, const std::string& uid) {
    const CliResult r = Cli(argv);
    // The leading newline and trailing tab keep the header and any UID that merely ends in the
    // same digits from matching; an empty string means the row is absent.
    const size_t at = r.out.find("\n" + uid + "\t");
    if (at == std::string::npos) return {};
    return r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
  }

  using Uidv = std::vector<std::string>;
  TempDir home_;
  CliRegistry registry_;
  // A fixed "today", so pay add without --date always writes the same day (the 15.03.2024 seen in
  // the payment tests).
  FixedClock clock_{static_cast<double>(EncodeDate(2024, 3, 15))};
  ScopedClock scoped_clock_{clock_};
  std::string romashka_, lutik_, first_, second_, received_, order_;
};

TEST_F(CliArchive, DocListFiltersAndSorts) {
  // Paying by the order copies its sum of 100, so first_ is fully paid (PAYSTATE 2), while second_
  // has paid 20 of 50 (PAYSTATE 1).
  Ok({"pay", "add", first_, "--by", order_});
  Ok({"pay", "add", second_, "20"});
  EXPECT_EQ(Cli({"doc", "list", "SCHET"}).out.substr(0, 70),
            std::string("UID\tSTRNUM\tFDATE\tFRMNAME\tPRTNAME\tFSUM\tPAYSUM\tPAYSTATE\tSELECTED\tLOCKED\n")
                .substr(0, 70));
  EXPECT_EQ(Row({"doc", "list", "SCHET"}, first_),
            first_ + "\t1\t01.02.2024\tРомашка\tЛютик\t100.00\t100.00\t2\t0\tF");
  EXPECT_EQ(Row({"doc", "list", "40"}, second_),
            second_ + "\t2\t10.02.2024\tРомашка\t\t50.00\t20.00\t1\t0\tF");
  // Only folder 0 is listed unless --folder 1 is given, and order_, of another kind, never
  // appears. With these rows, --paid 2 selects the part-paid second_ and --paid 1 selects nothing.
  // The bounds are on day 5, so first_ (day 1) and second_ (day 10) fall on opposite sides.
  const struct {
    std::vector<std::string> options;
    Uidv expected;
  } cases[] = {
      {{}, {first_, second_}},
      {{"--sort", "number-desc"}, {second_, first_}},
      {{"--sort", "date"}, {first_, second_}},
      {{"--sort", "date-desc"}, {second_, first_}},
      {{"--paid", "paid"}, {first_}},
      {{"--paid", "unpaid"}, {second_}},
      {{"--paid", "2"}, {second_}},
      {{"--paid", "1"}, {}},
      {{"--from", "05.02.2024"}, {second_}},
      {{"--to", "05.02.2024"}, {first_}},
      {{"--firm", romashka_}, {first_, second_}},
      {{"--firm", romashka_, "--partner", lutik_}, {first_}},
      {{"--partner", lutik_, "--sort", "date-desc"}, {first_}},
      {{"--folder", "1"}, {received_}},
      {{"--folder", "1", "--firm", romashka_}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {"doc", "list", "SCHET"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    // On a failure, prints the options and the full list output.
    EXPECT_EQ(Uids(argv), c.expected) << ::testing::PrintToString(c.options) << Cli(argv).out;
  }
}

TEST_F(CliArchive, MarksShowInTheList) {
  Ok({"doc", "mark", second_});
  // The row still ends with LOCKED F; the next check shows SELECTED turned to 1 while PAYSTATE
  // stays 0.
  EXPECT_EQ(Row({"doc", "list", "SCHET"}, second_).back(), 'F');
  EXPECT_NE(Row({"doc", "list", "SCHET"}, second_).find("\t0\t1\tF"), std::string::npos);
  Ok({"doc", "mark", second_});  // marking twice keeps one mark
  Ok({"doc", "mark", second_, "--off"});
  EXPECT_NE(Row({"doc", "list", "SCHET"}, second_).find("\t0\t0\tF"), std::string::npos);
  const CliResult dump = Cli({"dump", "DOCSEL"});
  // One newline means only the header line is left, so --off removed the single DOCSEL row.
  EXPECT_EQ(std::count(dump.out.begin(), dump.out.end(), '\n'), 1) << dump.out;
}

TEST_F(CliArchive, PaymentsAddListAndDelete) {
  // --by copies the order's date and sum, and builds the description from its number; "12,5" with
  // a decimal comma is stored as 12.50.
  const std::string by_order = Ok({"pay", "add", first_, "--by", order_});
  const std::string typed = Ok({"pay", "add", first_, "12,5", "--date", "01.03.2024", "--desc", "наличными"});
  const CliResult list = Cli({"pay", "list", first_});
  EXPECT_EQ(list.out, "UID\tFDATE\tFCOST\tFCURR\tFDESC\n" + by_order + "\t05.02.2024\t100.00\t0\tП/П № 15\n" +
                          typed + "\t01.03.2024\t12.50\t0\tналичными\n");
  // Without an amount: the unpaid rest, today, never below zero.
  const std::string rest = Ok({"pay", "add", second_});
  EXPECT_NE(Cli({"pay", "list", second_}).out.find(rest + "\t15.03.2024\t50.00\t0\t\n"), std::string::npos);
  // first_ already has 112.50 paid against its sum of 100, so the rest is 0.00 rather than
  // negative.
  const std::string none = Ok({"pay", "add", first_});
  EXPECT_NE(Cli({"pay", "list", first_}).out.find(none + "\t15.03.2024\t0.00\t"), std::string::npos);
  Ok({"pay", "delete", typed});
  EXPECT_EQ(Cli({"pay", "list", first_}).out.find(typed + "\t"), std::string::npos);
}

// With no options, find covers every folder and kind, so received_ and order_ are listed too. With
// these rows, --sum 100.5 returns the two documents whose sum is 100.
TEST_F(CliArchive, FindByEachOption) {
  const struct {
    std::vector<std::string> options;
    Uidv expected;
  } cases[] = {
      {{}, {first_, second_, received_, order_}},
      {{"--num", "15"}, {order_}},
      {{"--num", "1\" .OR. \"1"}, {}},
      {{"--sum", "100.5"}, {first_, order_}},
      {{"--firm", lutik_}, {first_, received_, order_}},
      {{"--from", "03.02.2024", "--to", "05.02.2024"}, {received_, order_}},
      {{"--kind", "PAYORDER"}, {order_}},
      {{"--kind", "40", "--firm", lutik_}, {first_, received_}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {"find"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(Uids(argv), c.expected) << ::testing::PrintToString(c.options);
  }
  // A find row ends with the kind's name in place of the payment columns.
  EXPECT_EQ(Row({"find", "--num", "15"}, order_),
            order_ + "\t15\t05.02.2024\tРомашка\tЛютик\t100.00\tПлатежное поручение");
}

// Code 2 is returned for malformed arguments and code 1 for well-formed requests the data refuses;
// every case must leave stdout empty and put its message on stderr.
TEST_F(CliArchive, RefusalsWriteNothing) {
  // One character over the 200-character limit of the description.
  const std::string long_desc(201, 'x');
  const struct {
    std::vector<std::string> argv;
    int rc;
    const char* message;
  } cases[] = {
      {{"pay", "add", order_, "5"}, 1, "не принимают оплат"},
      {{"pay", "add", "99999", "5"}, 1, "Документ не найден"},
      {{"pay", "add", first_, "12\"+1"}, 2, "числом"},
      {{"pay", "add", first_, "5", "--date", "31.02.2024"}, 2, "ДД.ММ.ГГГГ"},
      {{"pay", "add", first_, "5", "--desc", long_desc}, 1, "длиннее 200"},
      {{"pay", "add", first_, "5", "--currency", "4711"}, 1, "валюты"},
      {{"pay", "add", first_, "--by", second_}, 1, "не найден"},
      {{"pay", "delete", "4711"}, 1, "Оплата 4711 не найдена"},
      {{"pay", "frob"}, 2, "Неизвестная операция"},
      {{"doc", "list", "SCHET", "--paid", "9"}, 2, "--paid"},
      {{"doc", "list", "SCHET", "--sort", "sum"}, 2, "--sort"},
      {{"doc", "list", "SCHET", "--folder", "2"}, 2, "--folder"},
      {{"doc", "list", "SCHET", "--from", "2024-01-01"}, 2, "ДД.ММ.ГГГГ"},
      {{"doc", "list", "SCHET", "--partner", "4711"}, 1, "Фирма 4711 не найдена"},
      {{"doc", "mark", "4711"}, 1, "Документ не найден"},
      {{"find", "--sum", "сто"}, 2, "--sum"},
      {{"find", "--kind", "НЕТТАКОГО"}, 1, "Неизвестный вид документа"},
      {{"find", "--goods", "4711"}, 1, "товара"},
  };
  for (const auto& c : cases) {
    const CliResult r = Cli(c.argv);
    EXPECT_EQ(r.rc, c.rc) << ::testing::PrintToString(c.argv) << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << ::testing::PrintToString(c.argv) << "\n" << r.err;
    EXPECT_EQ(r.out, "");
  }
  // After every refusal, PAYMENT and DOCSEL still hold only their header line, so none of the
  // refused commands wrote a row.
  const CliResult payments = Cli({"dump", "PAYMENT"});
  EXPECT_EQ(std::count(payments.out.begin(), payments.out.end(), '\n'), 1) << payments.out;
  const CliResult marks = Cli({"dump", "DOCSEL"});
  EXPECT_EQ(std::count(marks.out.begin(), marks.out.end(), '\n'), 1) << marks.out;
}

}  // namespace
}  // namespace ks::test
