// The dictionary commands of the command-line tool on a data folder of
// the test's own.
#include <gtest/gtest.h>

#include <sstream>

#include "shell/cli.h"
#include "shell/cli_dicts.h"
#include "support/data/dbase3.h"
#include "support/tempdir.h"

namespace ks {
namespace {

// Exit code and the captured standard output and error of one run of the tool.
struct CliRun {
  int rc;
  std::string out, err;
};

// Each test gets its own temporary home. Every run points the tool at that home's DATA folder, so
// records one run adds are seen by the next run.
class CliDicts : public ::testing::Test {
 protected:
  // A fresh registry holds only the dictionary commands, so any other command is unknown here.
  // XDG_DATA_HOME is set before each run so the tool's per-user files land in the temporary home,
  // and --data is put before the test's own arguments.
  CliRun Run(std::vector<std::string> argv) {
    setenv("XDG_DATA_HOME", home_.str().c_str(), 1);
    argv.insert(argv.begin(), {"--data", (home_ / "DATA").string()});
    CliRegistry registry;
    RegisterDictionaryCommands(registry);
    std::ostringstream out, err;
    const int rc = RunCli(argv, registry, home_ / "bin" / "dokumentor-cli", out, err);
    return {rc, out.str(), err.str()};
  }
  test::TempDir home_;
};

// Adding a firm prints its new UID on the first line of output, and the first firm gets 1000.
// Showing the firm prints upper-case field names, including derived fields such as WINN and
// OFKNAME, and an unset logical field reads F.
TEST_F(CliDicts, FirmsAreAddedAndShown) {
  const CliRun added = Run({"firm", "add", "SHRTNAME=Ромашка", "FULLNAME=ООО \"Ромашка\"", "INN=7707083893",
                            "KPP=773601001", "fself=F"});
  ASSERT_EQ(added.rc, 0) << added.err;
  const std::string uid = added.out.substr(0, added.out.find('\n'));
  EXPECT_EQ(uid, "1000");
  const CliRun shown = Run({"firm", "show", uid});
  ASSERT_EQ(shown.rc, 0) << shown.err;
  for (const char* line : {"SHRTNAME=Ромашка\n", "FSELF=F\n", "NOSEAL=F\n", "WINN=ИНН 7707083893\n",
                           "OFKNAME=КПП 773601001 ООО \"Ромашка\"\n"})
    EXPECT_NE(shown.out.find(line), std::string::npos) << line << shown.out;
  // Exit code 2 means bad arguments, such as a field the card lacks or a value its logical field
  // cannot take. Code 1 means a firm that does not exist.
  EXPECT_EQ(Run({"firm", "add", "CHIEFID=5"}).rc, 2);  // not a field of the card
  EXPECT_EQ(Run({"firm", "add", "FSELF=может"}).rc, 2);
  EXPECT_EQ(Run({"firm", "show", "4711"}).rc, 1);
  EXPECT_EQ(Run({"firm"}).rc, 2);
}

// A list prints one header line of column captions and then one line per record. A dictionary that
// no tab shows, or any subcommand other than list, exits with 2.
TEST_F(CliDicts, ListsShowWhatTheTabsShow) {
  const CliRun duties = Run({"dict", "list", "DUTIES"});
  ASSERT_EQ(duties.rc, 0) << duties.err;
  EXPECT_EQ(duties.out, "Наименование\nБухгалтер\nКассир\nРуководитель организации\n");
  // An empty dictionary still prints its header.
  EXPECT_EQ(Run({"dict", "list", "shtGroup"}).out, "Наименование\n");
  EXPECT_EQ(Run({"dict", "list", "BANK"}).rc, 2);  // no tab shows it
  EXPECT_EQ(Run({"dict", "show", "DUTIES"}).rc, 2);

  const CliRun firm = Run({"firm", "add", "SHRTNAME=Ромашка"});
  ASSERT_EQ(firm.rc, 0);
  // PEOPLE is listed per firm. --firm takes the UID from the add output with its trailing newline
  // cut, and the columns are tab-separated.
  const CliRun people = Run({"dict", "list", "PEOPLE", "--firm", firm.out.substr(0, firm.out.size() - 1)});
  EXPECT_EQ(people.rc, 0);
  EXPECT_EQ(people.out.substr(0, people.out.find('\n')),
            "Ф.И.О.\tФамилия\tИмя\tОтчество\tДолжность\tТабельный номер");
}

// A one-row bank directory in dBase III format is written into the temporary home and then
// imported, and the tool reports how many banks it loaded.
TEST_F(CliDicts, TheBankDirectoryIsImported) {
  const auto file = home_ / "bnkseek.dbf";
  test::WriteDbase3(
      file, test::BnkseekFields(),
      {test::BnkseekRow(
          {{"VKEY", "44525225"}, {"NEWNUM", "044525225"}, {"NAMEP", "ПАО СБЕРБАНК"}, {"NNP", "МОСКВА"}})});
  const CliRun r = Run({"import-banks", file.string()});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, "Загружено банков: 1\n");
  // A missing file fails with 1 while the tool runs, and a missing path argument fails with 2.
  EXPECT_EQ(Run({"import-banks", (home_ / "missing.dbf").string()}).rc, 1);
  EXPECT_EQ(Run({"import-banks"}).rc, 2);
}

}  // namespace
}  // namespace ks
