/*
 * Runs the command-line tool with only the money commands registered and checks the global
 * options, amounts in words, and the declension of names and positions. Every RunTool call creates
 * its own TempDir and sets it as XDG_DATA_HOME, and passes no --data unless the arguments do. The
 * currency test first runs init with the storage commands. It then writes a currency record
 * straight into CURREXCH.DBF and passes --data, so words can read that record.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "shell/cli.h"
#include "shell/cli_money.h"
#include "support/tempdir.h"

namespace ks {
namespace {

struct CliRun {
  int rc;
  std::string out, err;
};

// Each call makes its own TempDir and points the tool at it.
CliRun RunTool(const std::vector<std::string>& argv) {
  test::TempDir home;
  setenv("XDG_DATA_HOME", home.str().c_str(), 1);
  CliRegistry registry;
  RegisterMoneyCommands(registry);
  std::ostringstream out, err;
  const int rc = RunCli(argv, registry, home / "bin" / "dokumentor-cli", out, err);
  return {rc, out.str(), err.str()};
}

// --version and --help succeed. No arguments, --data without its folder, and an unknown command
// each exit with 2.
TEST(Cli, GlobalOptions) {
  EXPECT_EQ(RunTool({"--version"}).out, "Документор (версия 6.43)\n");
  const CliRun help = RunTool({"--help"});
  EXPECT_EQ(help.rc, 0);
  EXPECT_NE(help.out.find("decline-position"), std::string::npos);
  EXPECT_EQ(RunTool({}).rc, 2);
  EXPECT_EQ(RunTool({"--data"}).rc, 2);
  EXPECT_EQ(RunTool({"frobnicate"}).rc, 2);
}

// An amount accepts a point or a comma as the decimal separator. --case takes a number, where 3
// and 5 are accepted and 7 is rejected, and --sex f gives the feminine forms. Every failing case
// must write something to standard error.
TEST(Cli, MoneyCommands) {
  struct Case {
    std::vector<std::string> argv;
    int rc;
    std::string out;
  } cases[] = {
      {{"words", "1234.05"}, 0, "Одна тысяча двести тридцать четыре рубля 05 копеек\n"},
      {{"words", "0,5"}, 0, "Ноль рублей 50 копеек\n"},
      {{"words", "12x"}, 2, ""},
      {{"words"}, 2, ""},
      {{"decline", "Иванов;Иван;Иванович", "--case", "3"}, 0, "Иванову Ивану Ивановичу\n"},
      {{"decline", "Петрова;Анна;Сергеевна", "--case", "5", "--sex", "f"}, 0, "Петровой Анной Сергеевной\n"},
      {{"decline", "Иванов;Иван;Иванович", "--case", "7"}, 2, ""},
      {{"decline", "Иванов;Иван;Иванович"}, 2, ""},
      {{"decline", "Иванов", "--case", "2", "--sex", "x"}, 2, ""},
      {{"decline-position", "бухгалтер", "--case", "2"}, 0, "бухгалтера \n"},  // as the rule gives it
  };
  for (const Case& c : cases) {
    const CliRun r = RunTool(c.argv);
    EXPECT_EQ(r.rc, c.rc) << c.argv[0] << " " << r.err;
    EXPECT_EQ(r.out, c.out) << c.argv[0];
    if (c.rc != 0) {
      EXPECT_FALSE(r.err.empty());
    }
  }
}

}  // namespace
}  // namespace ks

#include "shell/cli_storage.h"
#include "storage/datamodules.h"
#include "storage/schema.h"
#include "storage/schemalayout.h"

namespace ks {
namespace {

// The currency record gives the unit and fraction words in three forms plus a short form.
// --currency ГРН finds the record stored as грн, and 2.01 picks the forms for two units and one
// fraction. An unknown currency exits with 1.
TEST(Cli, WordsInACurrencyOfTheDictionary) {
  test::TempDir data;
  {
    CliRegistry registry;
    RegisterStorageCommands(registry);
    std::ostringstream out, err;
    // init runs in its own scope, so its registry and streams are gone before the table is
    // written.
    ASSERT_EQ(RunCli({"--data", data.str(), "init"}, registry, data / "cli", out, err), 0) << err.str();
  }
  {
    TCBEngine engine;
    TCBDataBase db(&engine);
    db.SetDataPath(data.path());
    TCBDataSet curr(&db, "c");
    curr.SetTableName("CURREXCH.DBF");
    curr.Open();
    curr.Append();
    curr.FieldByName("UID").SetAsInteger(1000);
    curr.FieldByName("FNAME").SetAsString("грн");
    curr.FieldByName("RATE").SetAsFloat(2.5);
    const std::pair<const char*, const char*> words[] = {
        {"LEX_I_A", "гривна"}, {"LEX_I_C", "гривны"},  {"LEX_I_B", "гривен"},
        {"LEX_I_S", "грн."},   {"LEX_F_A", "копейка"}, {"LEX_F_C", "копейки"},
        {"LEX_F_B", "копеек"}, {"LEX_F_S", "коп."},    {"LEX_S", "Ж"}};
    for (const auto& [field, text] : words) curr.FieldByName(field).SetAsString(text);
    curr.Post();
  }
  const CliRun r = RunTool({"--data", data.str(), "words", "--currency", "ГРН", "2.01"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, "Две гривны 01 копейка\n");
  EXPECT_EQ(RunTool({"--data", data.str(), "words", "--currency", "EUR", "1"}).rc, 1);
}

}  // namespace
}  // namespace ks
