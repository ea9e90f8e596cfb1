// The query command of the command-line tool on a data folder the test
// makes: header and rows as dump writes them, typed parameters, the query
// text from a file, and the errors of bad arguments and bad queries.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "base/date.h"
#include "shell/cli.h"
#include "shell/cli_storage.h"
#include "storage/cbdataset.h"
#include "support/tempdir.h"

namespace ks {
namespace {

// Exit code and the captured standard output and error of one run of the tool.
struct CliRun {
  int rc;
  std::string out, err;
};

// The lines of an output, each split at tabs.
std::vector<std::vector<std::string>> Table(const std::string& out) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    size_t start = 0;
    // Every tab ends a cell, and the text after the last tab is the final cell. So a line with n
    // tabs gives n+1 cells, and an empty line gives one empty cell.
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      cells.push_back(line.substr(start, tab - start));
    cells.push_back(line.substr(start));
    rows.push_back(cells);
  }
  return rows;
}

class CliQuery : public ::testing::Test {
 protected:
  // init creates the data folder first. The tables are then filled through the storage layer, not
  // through the tool. There are three documents with UIDs 1 to 3, firms 10, 20 and 10, dated the
  // 1st to the 3rd of March 2026, and three goods rows: two on document 1 and one on document 2.
  void SetUp() override {
    ASSERT_EQ(Run({"init"}).rc, 0);
    TCBEngine engine;
    TCBDataBase db(&engine);
    db.SetDataPath(home_ / "DATA");
    TCBDataSet doc(&db, "DOC"), goods(&db, "GOODS");
    doc.SetTableName("DOC.DBF");
    goods.SetTableName("GOODS.DBF");
    doc.Open();
    goods.Open();
    struct Doc {
      int uid, firm;
      const char* note;
    };
    // The note of document 1 holds a tab and a newline, to test escaping in the output.
    for (const Doc& d : {Doc{1, 10, "a\tb\nc"}, Doc{2, 20, ""}, Doc{3, 10, ""}}) {
      doc.Append();
      doc.FieldByName("UID").SetAsInteger(d.uid);
      doc.FieldByName("FIRM").SetAsInteger(d.firm);
      doc.FieldByName("FDATE").SetAsDate(EncodeDate(2026, 3, d.uid));
      doc.FieldByName("FCOMPLEX").SetAsString(d.note);
      doc.Post();
    }
    for (const auto& [docid, price, count] : {std::tuple{1, 2.5, 2.0}, {1, 1.0, 3.0}, {2, 4.0, 1.0}}) {
      goods.Append();
      goods.FieldByName("DOCID").SetAsInteger(docid);
      goods.FieldByName("PRICE").SetAsFloat(price);
      goods.FieldByName("FCOUNT").SetAsFloat(count);
      goods.Post();
    }
  }

  CliRun Run(std::vector<std::string> argv) {
    setenv("XDG_DATA_HOME", home_.str().c_str(), 1);
    argv.insert(argv.begin(), {"--data", (home_ / "DATA").string()});
    CliRegistry registry;
    // Only the storage commands are registered here.
    RegisterStorageCommands(registry);
    std::ostringstream out, err;
    const int rc = RunCli(argv, registry, home_ / "bin" / "dokumentor-cli", out, err);
    return {rc, out.str(), err.str()};
  }

  // The named columns of every row below the header.
  static std::vector<std::string> Column(const std::string& out, const std::string& name) {
    const auto table = Table(out);
    std::vector<std::string> values;
    const auto& header = table.at(0);
    // A name missing from the header points one past its last cell, and a row too short for the
    // index yields "?" instead of throwing.
    const size_t at = size_t(std::find(header.begin(), header.end(), name) - header.begin());
    for (size_t r = 1; r < table.size(); ++r) values.push_back(at < table[r].size() ? table[r][at] : "?");
    return values;
  }

  test::TempDir home_;
};

// Selects the documents of the firm given as :F and joins each one to its goods through index
// IDOC, keyed on the UID as ten-character text. TOTAL sums G->PRICE*G->FCOUNT per document, and
// the rows are grouped by document UID.
const std::string kSums =
    "[MASTER NAME=D TABLE=DOC QUERY={FIRM = :F}]\n"
    "[JOIN NAME=G MASTER=D TABLE=GOODS MASTERFIELD={STR(UID,10)} INDEXNAME=IDOC TYPE=SCAN]\n"
    "[ADDSUM NAME=TOTAL CALCEXPR={G->PRICE*G->FCOUNT} GROUPEXPR={STR(D->UID)}]\n"
    "[GROUPBY EXPR={D->UID}]";

// With F=10, documents 1 and 3 come out. The TOTAL of document 1 is 2.5*2 + 1*3 = 8. GPRICE and
// TOTALCALC show only its first goods row (2.5*2 = 5). Document 3 has no goods, so its goods
// fields are empty and its sums are 0. Dates print as YYYYMMDD.
TEST_F(CliQuery, PrintsHeaderAndRowsAsDumpDoes) {
  const CliRun r = Run({"query", "--param", "F=I:10", kSums});
  ASSERT_EQ(r.rc, 0) << r.err;
  const auto table = Table(r.out);
  ASSERT_EQ(table.size(), 3u) << r.out;
  EXPECT_EQ(table[0].front(), "UID");
  EXPECT_EQ(table[0].back(), "TOTAL");
  EXPECT_EQ(Column(r.out, "UID"), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(Column(r.out, "FDATE"), (std::vector<std::string>{"20260301", "20260303"}));
  // A tab or newline inside a value is written as a backslash escape, so each record stays one
  // line of cells.
  EXPECT_EQ(Column(r.out, "FCOMPLEX"), (std::vector<std::string>{"a\\tb\\nc", ""}));
  EXPECT_EQ(Column(r.out, "GPRICE"), (std::vector<std::string>{"2.5", ""}));
  EXPECT_EQ(Column(r.out, "TOTALCALC"), (std::vector<std::string>{"5", "0"}));
  EXPECT_EQ(Column(r.out, "TOTAL"), (std::vector<std::string>{"8", "0"}));

  // An empty result still has its header.
  const CliRun none = Run({"query", "--param", "F=I:99", kSums});
  ASSERT_EQ(none.rc, 0) << none.err;
  EXPECT_EQ(Table(none.out).size(), 1u);
  EXPECT_EQ(none.out.substr(0, 4), "UID\t");

  // A letter before the colon gives the parameter type. D takes a dd.mm.yyyy date, B takes T, and
  // C takes text, here empty. Only the documents dated after 1 March pass, which are UIDs 2 and 3.
  std::ofstream(home_ / "q.txt") << "[MASTER TABLE=DOC QUERY={FDATE > :D .AND. :B .AND. TRIM(STRNUM) == :S}]";
  const CliRun file = Run({"query", "--file", (home_ / "q.txt").string(), "--param", "D=D:01.03.2026",
                           "--param", "B=B:T", "--param", "S=C:"});
  ASSERT_EQ(file.rc, 0) << file.err;
  EXPECT_EQ(Column(file.out, "UID"), (std::vector<std::string>{"2", "3"}));
}

// Argument errors exit with 2, and failures while building or running the query exit with 1. Every
// failing case must leave standard output empty.
TEST_F(CliQuery, BadArgumentsAndQueriesFail) {
  struct Case {
    std::vector<std::string> args;
    int rc;
    std::string err;  // a part of standard error
  };
  // A --param naming a parameter the query does not have is rejected with 2. A query that uses :F
  // with no value given fails only when it runs, with 1. F=C:10 gives text where FIRM = :F expects
  // a number, which the expression rejects.
  const Case cases[] = {
      {{"query"}, 2, "Нужен текст запроса"},
      {{"query", "  "}, 2, "Пустой текст запроса"},
      {{"query", "--param", "F=I:ten", kSums}, 2, "не является целым числом"},
      {{"query", "--param", "F=D:31.02.2026", kSums}, 2, "датой"},
      {{"query", "--param", "F=B:yes", kSums}, 2, "T или F"},
      {{"query", "--param", "X=1", kSums}, 2, "нет параметра :X"},
      {{"query", "--param", "=1", kSums}, 2, "ИМЯ=ЗНАЧЕНИЕ"},
      {{"query", kSums}, 1, "не задано значение параметра «:F»"},
      {{"query", "--param", "F=C:10", kSums}, 1, "Ошибка в выражении"},
      {{"query", "[MASTER TABLE=NOPE]"}, 1, ""},
      {{"query", "[MASTER TABLE=DOC][JOIN NAME=G MASTER=DOC TABLE=GOODS MASTERFIELD=UID INDEXNAME=NOPE]"},
       1,
       "Ошибка создания запроса (GOODS)"},
      {{"query", "--file", "/nonexistent/q.txt"}, 1, "Не удалось прочитать файл запроса"},
  };
  for (const Case& c : cases) {
    const CliRun r = Run(c.args);
    EXPECT_EQ(r.rc, c.rc) << c.args.back() << "\n" << r.err;
    // The expected error is a fragment, so it is matched with find, not with equality.
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    if (c.rc != 0) EXPECT_EQ(r.out, "") << c.args.back();
  }
}

}  // namespace
}  // namespace ks
