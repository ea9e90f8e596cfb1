// Relation queries over a small folder the tests make: documents, their
// goods lines and firms. The tag parser, joins with and without matches,
// SCAN, SORT, queries on joined fields, grouping with sums, Locate, the
// dataset's fields and types, parameters as typed values, and the errors
// and bounds of a query.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/numtext.h"
#include "dataset_fixture.h"
#include "storage/cbdsrelate.h"
#include "storage/cbrelate.h"
#include "storage/sqlparser.h"

namespace ks::test {
namespace {

// --- The tag parser ---------------------------------------------------------

// Items as "<outside text>" or "TAG(NAME=value;...)"; the line break after a
// closed tag is outside text.
std::string Render(const std::vector<TSQLItem>& items) {
  // Prints outside text as <text> and each tag as NAME(p=v;…), so one string shows both the item
  // boundaries and the parameter split.
  std::string out;
  for (const TSQLItem& item : items) {
    if (const TSQLText* t = std::get_if<TSQLText>(&item)) {
      out += "<" + t->text + ">";
      continue;
    }
    const TSQLTag& tag = std::get<TSQLTag>(item);
    out += tag.name + "(";
    for (size_t i = 0; i < tag.params.size(); ++i)
      out += (i ? ";" : "") + tag.params[i].name + "=" + tag.params[i].value;
    out += ")";
  }
  return out;
}

TEST(SQLParser, SplitsLinesBracketsAndBraces) {
  struct Case {
    std::vector<std::string> lines;
    std::string want;
  };
  // These cases show that tag and parameter names are upper-cased while values keep their case
  // (NAME=g). A parameter without '=' gets an empty value, and braces both strip and keep inner
  // blanks ('A  B'). Runs of blanks in outside text shrink to one. An unclosed tag at the end
  // still yields the tag, without trailing text.
  const Case cases[] = {
      // A line break inside a tag joins the two parameters into one ...
      {{"[MASTER TABLE=DOC", "QUERY=X]"}, "MASTER(TABLE=DOCQUERY=X)< >"},
      // ... a blank at the end of the first line keeps them apart.
      {{"[MASTER TABLE=DOC ", "QUERY=X]"}, "MASTER(TABLE=DOC;QUERY=X)< >"},
      {{"[MASTER TABLE={Doc}]"}, "MASTER(TABLE=Doc)< >"},
      {{"[master query={FIRM = 'A  B' .AND. UID > 1}  sort=FIRM]"},
       "MASTER(QUERY=FIRM = 'A  B' .AND. UID > 1;SORT=FIRM)< >"},
      {{"[JOIN name=g FULLNAME x=]"}, "JOIN(NAME=g;FULLNAME=;X=)< >"},
      {{"[ADDFORMULA EXPR={}]", "[ADDFORMULA EXPR={a}]"}, "ADDFORMULA(EXPR=)< >ADDFORMULA(EXPR=a)< >"},
      {{"before  the", "tag [GROUPBY EXPR=A=B] after"}, "<before the tag >GROUPBY(EXPR=A=B)< after >"},
      {{"[MASTER TABLE=DOC"}, "MASTER(TABLE=DOC)"},
      {{"[A][B C=1]"}, "A()B(C=1)< >"},
  };
  for (const Case& c : cases) EXPECT_EQ(Render(TSQLParser::Parse(c.lines)), c.want) << c.lines[0];
}

// --- A folder of documents, goods lines and firms ------------------------------

struct Good {
  int doc;
  double price;
  double count;
  bool deleted = false;
};

// DOC, GOODS and FIRM each have one tag on their key field. Only documents 1–4 and six of the
// goods lines are live. Per document, price×count totals are 25 (10×2 + 5×1), 21, 14 (1 + 9 + 4)
// and 0, for a grand total of 60.
class RelateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A field is given as its name, its type and, for strings, a size. The single tag is keyed on
    // UID.
    folder_.Create("DOC.DBF",
                   {{"UID", FieldType::Integer},
                    {"FIRM", FieldType::String, 10},
                    {"FDATE", FieldType::Date},
                    {"NOTE", FieldType::Memo}},
                   {{"UID", "UID", "", false, false}});
    folder_.Create(
        "GOODS.DBF",
        {{"DOCUID", FieldType::Integer}, {"PRICE", FieldType::Float}, {"FCOUNT", FieldType::Float}},
        {{"DOCUID", "DOCUID", "", false, false}});
    folder_.Create("FIRM.DBF", {{"CODE", FieldType::String, 10}, {"FNAME", FieldType::String, 30}},
                   {{"CODE", "CODE", "", false, false}});
    // Each document is dated 2026-01-uid, only document 1 has a note, and document 5 is deleted
    // right after it is posted.
    AddDoc(1, "A", "первая");
    AddDoc(2, "B", "");
    AddDoc(3, "A", "");
    AddDoc(4, "C", "");
    AddDoc(5, "A", "", true);
    // Within a document, the lines come in their append order: document 1 has price 10, then the
    // deleted 99, then 5.
    for (const Good& g : std::vector<Good>{
             {1, 10, 2}, {1, 99, 9, true}, {2, 7, 3}, {1, 5, 1}, {3, 1, 1}, {3, 3, 3}, {3, 2, 2}})
      AddGood(g);
    // The firm codes carry a suffix, so the documents' one-letter firms can find them only as key
    // prefixes. Firm C has no match.
    AddFirm("A-1", "Альфа");
    AddFirm("B-1", "Бета");
  }

  // Each call opens its own dataset, so no record position is carried from one call to the next.
  void AddDoc(int uid, const std::string& firm, const std::string& note, bool deleted = false) {
    auto ds = folder_.Open("DOC.DBF");
    ds->Append();
    ds->FieldByName("UID").SetAsInteger(uid);
    ds->FieldByName("FIRM").SetAsString(firm);
    ds->FieldByName("FDATE").SetAsDate(EncodeDate(2026, 1, uid));
    ds->FieldByName("NOTE").SetAsString(note);
    ds->Post();
    if (deleted) ds->Delete();
  }
  void AddGood(const Good& g) {
    auto ds = folder_.Open("GOODS.DBF");
    ds->Append();
    ds->FieldByName("DOCUID").SetAsInteger(g.doc);
    ds->FieldByName("PRICE").SetAsFloat(g.price);
    ds->FieldByName("FCOUNT").SetAsFloat(g.count);
    ds->Post();
    if (g.deleted) ds->Delete();
  }
  void AddFirm(const std::string& code, const std::string& name) {
    auto ds = folder_.Open("FIRM.DBF");
    ds->Append();
    ds->FieldByName("CODE").SetAsString(code);
    ds->FieldByName("FNAME").SetAsString(name);
    ds->Post();
  }

  // The rows of a query: the named fields' texts joined by ",".
  std::vector<std::string> Rows(const std::string& text, const std::vector<std::string>& fields) {
    TCBRelate q(&folder_.db());
    q.SetText(text);
    q.Open();
    std::vector<std::string> out;
    for (int r = 0; r < q.RowCount(); ++r) {
      q.GoToRow(r);
      std::string row;
      for (size_t i = 0; i < fields.size(); ++i) row += (i ? "," : "") + q.FieldText(fields[i]);
      out.push_back(row);
    }
    return out;
  }

  TableFolder folder_;
};

// Left without its closing bracket, so each case can append options such as TYPE or QUERY before
// "]".
const std::string kDocGoods =
    "[MASTER NAME=D TABLE=DOC][JOIN NAME=G MASTER=D TABLE=GOODS MASTERFIELD=UID INDEXNAME=DOCUID";

TEST_F(RelateTest, JoinsScansSortsAndFilters) {
  using Rows_ = std::vector<std::string>;
  struct Case {
    std::string text;
    std::vector<std::string> fields;
    Rows_ want;
  };
  // The SCAN rows per document follow the DOCUID tag, so document 1 yields prices 10 and then 5.
  // With the join's QUERY PRICE < 6, document 1's first passing line is 5, while document 2's only
  // line (7) fails and leaves its fields blank. The last case joins F under G on "A", "B" or "AZ"
  // depending on the first line's price: document 3's line at price 1 makes "AZ", which matches no
  // firm.
  const Case cases[] = {
      {"[MASTER TABLE={Doc}]", {"UID"}, {"1", "2", "3", "4"}},
      {"[MASTER TABLE=DOC QUERY={FIRM = 'A'}]", {"UID"}, {"1", "3"}},
      // The first match; a document without lines stays with blank fields.
      {kDocGoods + "]", {"UID", "G->PRICE"}, {"1,10", "2,7", "3,1", "4,"}},
      {kDocGoods + " TYPE=SCAN]", {"UID", "G->PRICE"}, {"1,10", "1,5", "2,7", "3,1", "3,3", "3,2", "4,"}},
      {kDocGoods + " TYPE=scan QUERY={PRICE > 1}]",
       {"UID", "G->PRICE"},
       {"1,10", "1,5", "2,7", "3,3", "3,2", "4,"}},
      {kDocGoods + " TYPE=SCAN SORT=PRICE]",
       {"UID", "G->PRICE"},
       {"1,5", "1,10", "2,7", "3,1", "3,2", "3,3", "4,"}},
      // The first match after the table's own query.
      {kDocGoods + " QUERY={PRICE < 6}]", {"UID", "G->PRICE"}, {"1,5", "2,", "3,1", "4,"}},
      // The master's query names a joined field.
      {kDocGoods + " TYPE=SCAN][MASTER QUERY={G->PRICE > 5}]", {"UID", "G->PRICE"}, {"1,10", "2,7"}},
      // The master's sort over the joined row, stable.
      {kDocGoods + " TYPE=SCAN][MASTER SORT={G->PRICE}]",
       {"UID", "G->PRICE"},
       {"4,", "3,1", "3,2", "3,3", "1,5", "2,7", "1,10"}},
      {"[MASTER TABLE=DOC SORT=FIRM]", {"UID"}, {"1", "3", "2", "4"}},
      // A shorter key matches as a prefix; a join under a join has no row
      // when its parent has none.
      {"[MASTER NAME=D TABLE=DOC][JOIN NAME=F MASTER=D TABLE=FIRM MASTERFIELD={TRIM(FIRM)} INDEXNAME=CODE]",
       {"UID", "F->FNAME"},
       {"1,Альфа", "2,Бета", "3,Альфа", "4,"}},
      {kDocGoods + "][JOIN NAME=F MASTER=G TABLE=FIRM MASTERFIELD={TRIM(D->FIRM + IIF(PRICE > 5, '', 'Z'))} "
                   "INDEXNAME=CODE]",
       {"UID", "F->FNAME"},
       {"1,Альфа", "2,Бета", "3,", "4,"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Rows(c.text, c.fields), c.want) << c.text;
}

TEST_F(RelateTest, GroupsCarryTheirRunsTotals) {
  // The sum restarts whenever D->FIRM changes between consecutive relation rows.
  const std::string sum = "[ADDSUM NAME=TOT CALCEXPR={G->PRICE*G->FCOUNT} GROUPEXPR=D->FIRM]";
  struct Case {
    std::string tail;
    std::vector<std::string> want;  // UID, TOT
  };
  // In the first case, the rows sorted by firm are grouped into A (documents 1 and 3, 25 + 14 =
  // 39), B (21) and C (0). Each grouped row shows the UID of its first relation row. In the last
  // case the sum is grouped per document, so firm A's row keeps document 1's 25 rather than 39.
  const Case cases[] = {
      {" TYPE=SCAN][MASTER SORT=FIRM]" + sum + "[GROUPBY EXPR=D->FIRM]", {"1,39", "2,21", "4,0"}},
      // Without a group every row carries the grand total.
      {" TYPE=SCAN][ADDSUM NAME=TOT CALCEXPR={G->PRICE*G->FCOUNT}][GROUPBY EXPR=D->FIRM]",
       {"1,60", "2,60", "3,60", "4,60"}},
      // A group restarts the sum on every relation row that changes it.
      {" TYPE=SCAN][MASTER QUERY={UID < 3}]" + sum, {"1,25", "1,25", "2,21"}},
      // The first relation row opens a row even when its group is blank.
      {" TYPE=SCAN][ADDSUM NAME=TOT CALCEXPR={G->PRICE*G->FCOUNT} GROUPEXPR={SPACE(3)}][GROUPBY "
       "EXPR={SPACE(2)}]",
       {"1,60"}},
      // A row merged from two groups keeps the total of the group it opened
      // with.
      {" TYPE=SCAN][MASTER SORT=FIRM][ADDSUM NAME=TOT CALCEXPR={G->PRICE*G->FCOUNT} GROUPEXPR={STR(D->UID)}]"
       "[GROUPBY EXPR=D->FIRM]",
       {"1,25", "2,21", "4,0"}},
  };
  for (const Case& c : cases) {
    TCBDSRelate ds(&folder_.db());
    ds.SetText(kDocGoods + c.tail);
    ds.Open();
    std::vector<std::string> got;
    for (int r = 0; r < ds.RecordCount(); ++r) {
      // Bookmark(r) here is simply the 0-based row index r.
      ds.GotoBookmark(TCBDSRelate::Bookmark(r));
      got.push_back(ds.FieldByName("UID").AsString() + "," +
                    FloatToStr(ds.FieldByName("TOT").AsFloat(), "."));
    }
    EXPECT_EQ(got, c.want) << c.tail;
  }
}

TEST_F(RelateTest, SumsAreExactAtSixDecimalsAndBounded) {
  TCBRelate q(&folder_.db());
  // Over the seven SCAN rows, 7 × 1234567890.123456 = 8641975230.864192, which must come out
  // exactly with no binary rounding at the sixth decimal.
  q.SetText(kDocGoods + " TYPE=SCAN][ADDSUM NAME=S CALCEXPR={1234567890.123456}]");
  q.Open();
  ASSERT_EQ(q.RowCount(), 7);
  EXPECT_EQ(q.FieldValue(*q.FindField("S")).AsFloat(), 8641975230.864192);

  struct Failure {
    std::string sum;
    std::string message;
  };
  // In the first case, four documents give 4 × 999999999999 = 3999999999996: 13 integer digits
  // plus a point and six decimals make 20 characters, over the 19 allowed. In the last case,
  // document 1 makes UID−1 zero, and the message names both the sum and the expression.
  const Failure failures[] = {
      {"[ADDSUM NAME=S CALCEXPR={999999999999}]", "Итог «S» не помещается в 19 знаков"},
      {"[ADDSUM NAME=S CALCEXPR={1000000000000}]", "Итог «S» не помещается в 19 знаков"},
      {"[ADDSUM NAME=S CALCEXPR={1/(UID-1)}]", "Сумма «S»: значение выражения «1/(UID-1)»"},
  };
  for (const Failure& f : failures) {
    TCBRelate bad(&folder_.db());
    bad.SetText("[MASTER TABLE=DOC]" + f.sum);
    try {
      bad.Open();
      ADD_FAILURE() << f.sum;
    } catch (const EDatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find(f.message), std::string::npos) << e.what();
    }
    // A failed Open must leave the query inactive.
    EXPECT_FALSE(bad.Active());
  }
}

TEST_F(RelateTest, ColumnsKeepTheirLiteralsAndTypes) {
  TCBDSRelate ds(&folder_.db());
  // FULLNAME=1 gives the columns prefixed names such as DUID, and GOODS's fields appear as GDOCUID
  // and so on. An ADDFORMULA with an empty EXPR adds no column. ADDSUM S adds three columns:
  // SCALC, SGROUP and S.
  ds.SetText(
      "[MASTER NAME=D TABLE=DOC FULLNAME=1]"
      "[JOIN NAME=G MASTER=D TABLE=GOODS MASTERFIELD=UID INDEXNAME=DOCUID]"
      "[ADDFORMULA NAME=txt EXPR={'abc'}][ADDFORMULA NAME=DAY EXPR={FDATE+1}]"
      "[ADDFORMULA NAME=FLAG EXPR={UID = 1}][ADDFORMULA NAME=HALF EXPR={UID/2}]"
      "[ADDFORMULA NAME=INF EXPR={1/0}][ADDFORMULA NAME=SKIPPED EXPR=]"
      "[ADDSUM NAME=S CALCEXPR={IIF(FIRM = 'a', 1, 2)} GROUPEXPR={'x'}]");
  ds.Open();
  struct Def {
    std::string name;
    FieldType type;
    int size;
  };
  const Def defs[] = {
      {"DUID", FieldType::Integer, 0},  {"DFIRM", FieldType::String, 10},   {"DFDATE", FieldType::Date, 0},
      {"DNOTE", FieldType::Memo, 10},   {"GDOCUID", FieldType::Integer, 0}, {"GPRICE", FieldType::Float, 0},
      {"GFCOUNT", FieldType::Float, 0}, {"TXT", FieldType::String, 255},    {"DAY", FieldType::Date, 0},
      {"FLAG", FieldType::Boolean, 0},  {"HALF", FieldType::Float, 0},      {"INF", FieldType::Float, 0},
      {"SCALC", FieldType::Float, 0},   {"SGROUP", FieldType::String, 255}, {"S", FieldType::Float, 0},
  };
  ASSERT_EQ(ds.FieldCount(), int(std::size(defs)));
  for (int i = 0; i < ds.FieldCount(); ++i) {
    // Field numbers are 1-based while Fields() is indexed from 0.
    const TFieldNode& f = ds.Fields()[size_t(i)];
    EXPECT_EQ(f.name, defs[i].name);
    EXPECT_EQ(f.number, i + 1);
    EXPECT_EQ(f.data_type, defs[i].type) << f.name;
    EXPECT_EQ(f.size, defs[i].size) << f.name;
  }
  ds.First();
  // RecNo counts rows from 0 while open, and it is −1 once closed.
  EXPECT_EQ(ds.RecNo(), 0);
  TCBRelate& q = ds.relate();
  const auto text = [&](const std::string& name) { return q.ColumnText(q.FindField(name)->index); };
  EXPECT_EQ(text("TXT"), "abc");
  EXPECT_EQ(text("DAY"), "20260102");
  EXPECT_EQ(text("FLAG"), "T");
  // A Float column's text is 19 characters wide, right-aligned with six decimals, so 1/2 shows as
  // 0.500000 padded with blanks.
  EXPECT_EQ(text("HALF"), "           0.500000");
  // 1/0 produces no number, so the column stays blank and the field reads as null.
  EXPECT_EQ(text("INF"), std::string(19, ' '));  // blank, not a corrupt value
  EXPECT_TRUE(ds.FieldByName("INF").IsNull());
  EXPECT_EQ(text("SGROUP"), "x");
  // The single group 'x' spans all four rows, and each row adds 2, giving 8.
  EXPECT_EQ(ds.FieldByName("S").AsFloat(), 8);  // 'a' stays lower case: no firm matches
  EXPECT_EQ(ds.FieldByName("DAY").AsDate(), EncodeDate(2026, 1, 2));
  EXPECT_EQ(ds.FieldByName("FLAG").AsBool(), true);
  EXPECT_EQ(ds.MemoText("DNOTE"), "первая");
  ds.Next();
  EXPECT_EQ(ds.RecNo(), 1);
  EXPECT_EQ(ds.MemoText("DNOTE"), "");
  EXPECT_EQ(ds.FieldByName("GPRICE").AsFloat(), 7);
  // Bookmark 3 is the fourth row, document 4, which has no goods lines.
  ds.GotoBookmark(3);
  EXPECT_TRUE(ds.FieldByName("GPRICE").IsNull());  // document 4 has no lines

  const std::pair<std::string, std::string> memo_errors[] = {
      {"NOPE", "Field: NOPE not found."},
      {"DUID", "DUID is not a BLOB. (internal error)"},
  };
  for (const auto& [name, message] : memo_errors) {
    try {
      ds.MemoText(name);
      ADD_FAILURE() << name;
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  ds.Close();
  EXPECT_EQ(ds.RecNo(), -1);
  // Closed, the fields are learned from a run of the same text.
  EXPECT_EQ(ds.FieldDefs().size(), std::size(defs));
}

TEST_F(RelateTest, LocateComparesValues) {
  TCBRelate q(&folder_.db());
  // The rows are, by index: 0 (1,10,A), 1 (1,5,A), 2 (2,7,B), 3 (3,1,A), 4 (3,3,A), 5 (3,2,A) and
  // 6 (4, blank). F joins once per SCAN row.
  q.SetText(kDocGoods +
            " TYPE=SCAN][JOIN NAME=F MASTER=D TABLE=FIRM MASTERFIELD={TRIM(FIRM)} INDEXNAME=CODE]");
  q.Open();
  EXPECT_TRUE(q.Locate("G->PRICE", {Value(7.0)}));
  EXPECT_EQ(q.RowIndex(), 2);
  // The text "2" is compared as a value with PRICE and matches row 5's price of 2.
  EXPECT_TRUE(q.Locate("UID;G->PRICE", {Value(3), Value("2")}));
  EXPECT_EQ(q.RowIndex(), 5);
  // With both options set, "аль" finds row 0, whose firm name is Альфа.
  EXPECT_TRUE(q.Locate("F->FNAME", {Value("аль")}, {true, true}));
  EXPECT_EQ(q.RowIndex(), 0);
  // LocateFrom::Next starts after the current row 0, so the same firm is found at row 1.
  EXPECT_TRUE(q.Locate("F->FNAME", {Value("альфа")}, {true, false}, TCBRelate::LocateFrom::Next));
  EXPECT_EQ(q.RowIndex(), 1);
  // A miss keeps the row; a quote in a value is a value, not an expression.
  EXPECT_FALSE(q.Locate("F->FNAME", {Value("x' .OR. .T. .OR. 'x")}));
  EXPECT_EQ(q.RowIndex(), 1);
  // A value that is not a number finds nothing against an integer field; it does not throw.
  EXPECT_FALSE(q.Locate("UID", {Value("не число")}));
  // LocateFrom::Prior searches back from row 1 and finds UID 1 at row 0.
  EXPECT_TRUE(q.Locate("UID", {Value(1)}, {}, TCBRelate::LocateFrom::Prior));
  EXPECT_EQ(q.RowIndex(), 0);

  TCBDSRelate ds(&folder_.db());
  // The dataset over the same SQL has no joined firm column named GPRICE ambiguity: GPRICE 3 is on
  // row 4, as in the relation.
  ds.SetSQL(q.SQL());
  ds.Open();
  EXPECT_TRUE(ds.Locate("GPRICE", {Value(3)}));
  EXPECT_EQ(ds.RecNo(), 4);
}

TEST_F(RelateTest, ParametersAreTypedValues) {
  struct Case {
    std::string query;
    std::vector<std::pair<std::string, Value>> params;
    std::vector<std::string> want;
  };
  // Parameter names match without regard to case ("firmx" sets :FIRMX), and :F does not match
  // inside :FIRMX. Each value stays one typed operand, so a quote in it adds no condition.
  const Case cases[] = {
      {"FIRM = :F", {{"F", Value("A")}}, {"1", "3"}},
      // Only a whole name matches.
      {"FIRM = :F .OR. FIRM = :FIRMX", {{"F", Value("B")}, {"firmx", Value("C")}}, {"2", "4"}},
      // A quote in a value stays inside the value.
      {"FIRM = :F", {{"F", Value("A' .OR. .T. .OR. 'x")}}, {}},
      {"UID > :N", {{"N", Value(2)}}, {"3", "4"}},
      {"FDATE >= :D", {{"D", Value::Date(EncodeDate(2026, 1, 3))}}, {"3", "4"}},
      {":B .AND. UID = 1", {{"B", Value(true)}}, {"1"}},
      // Inside quotes a colon is text.
      {"FIRM <> ':F'", {}, {"1", "2", "3", "4"}},
  };
  for (const Case& c : cases) {
    TCBRelate q(&folder_.db());
    q.SetText("[MASTER TABLE=DOC QUERY={" + c.query + "}]");
    // Set returns true only for a name that the query text uses.
    for (const auto& [name, value] : c.params) ASSERT_TRUE(q.Params().Set(name, value)) << name;
    q.Open();
    std::vector<std::string> got;
    for (int r = 0; r < q.RowCount(); ++r) {
      q.GoToRow(r);
      got.push_back(q.FieldText("UID"));
    }
    EXPECT_EQ(got, c.want) << c.query;
  }
  TCBRelate q(&folder_.db());
  q.SetText("[MASTER TABLE=DOC QUERY={FIRM = :F .AND. ':G' = ':G'}]");
  // ':G' sits inside quotes, so only F counts as a parameter.
  ASSERT_EQ(q.Params().items().size(), 1u);
  q.Params().Set("F", Value("A"));
  // Changing the text keeps the values of the names that stay.
  q.SetText("[MASTER TABLE=DOC QUERY={FIRM = :f .OR. UID = :U}]");
  ASSERT_EQ(q.Params().items().size(), 2u);
  EXPECT_EQ(q.Params().Find("F")->value, Value("A"));
  EXPECT_THROW(q.Open(), engine::ExprError);  // :U has no value
  EXPECT_FALSE(q.Active());
}

TEST_F(RelateTest, ErrorsNameWhatIsWrong) {
  struct Case {
    std::string text;
    std::string message;  // a part of it
  };
  // In order, the cases cover: a name starting with a digit, a second join named G, an unknown
  // master, a missing table, a missing tag, a parameter in place of a table name, bad GROUPBY,
  // formula and sort expressions, a non-logical query, and a text with no master table.
  const Case cases[] = {
      {"[MASTER TABLE=DOC][JOIN NAME=1G MASTER=DOC TABLE=GOODS MASTERFIELD=UID INDEXNAME=DOCUID]",
       "''1G'' is not a valid component name"},
      {kDocGoods + "]" + kDocGoods.substr(kDocGoods.find("[JOIN")) + "]",
       "A component named G already exists"},
      {"[MASTER TABLE=DOC][JOIN NAME=G MASTER=X TABLE=GOODS MASTERFIELD=UID INDEXNAME=DOCUID]",
       "Ошибка создания запроса (GOODS)"},
      {"[MASTER TABLE=DOC][JOIN NAME=G MASTER=DOC TABLE=NOPE MASTERFIELD=UID INDEXNAME=DOCUID]",
       "Ошибка создания запроса (NOPE)"},
      {"[MASTER TABLE=DOC][JOIN NAME=G MASTER=DOC TABLE=GOODS MASTERFIELD=UID INDEXNAME=NOTAG]",
       "Ошибка создания запроса (GOODS)"},
      {"[MASTER TABLE=DOC][JOIN NAME=G MASTER=DOC TABLE=:T MASTERFIELD=UID INDEXNAME=DOCUID]",
       "вместо имени таблицы, тега или связи: TABLE=:T"},
      {"[MASTER TABLE=DOC][GROUPBY EXPR={FIRM +}]", "GROUPBY"},
      {"[MASTER TABLE=DOC][ADDFORMULA NAME=X EXPR={NOPE}]", "TCBCalcField.Activate expr4parse(NOPE) fail"},
      {"[MASTER TABLE=DOC SORT={FIRM +}]", "relate4SortSet(FIRM +) fail"},
      {"[MASTER TABLE=DOC QUERY={FIRM}]", "должно быть логическим"},
      {"[JOIN NAME=G]", "не указана главная таблица"},
      {"[MASTER]", "не указана главная таблица"},
  };
  for (const Case& c : cases) {
    TCBRelate q(&folder_.db());
    q.SetText(c.text);
    try {
      q.Open();
      ADD_FAILURE() << c.text;
    } catch (const std::exception& e) {
      // Each error only needs to contain the expected part, so the wrapping text around it may
      // vary.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.text << "\n" << e.what();
    }
    EXPECT_FALSE(q.Active());
  }
  // A master table that cannot be opened is an error, not an empty result.
  TCBRelate missing(&folder_.db());
  missing.SetText("[MASTER TABLE=NOPE]");
  EXPECT_THROW(missing.Open(), EDatabaseError);
  // Two fields of one name.
  TCBDSRelate ds(&folder_.db());
  // The formula's name UID collides with the table's own UID field.
  ds.SetText("[MASTER TABLE=DOC][ADDFORMULA NAME=UID EXPR=1]");
  EXPECT_THROW(ds.Open(), EDatabaseError);
  EXPECT_FALSE(ds.Active());
}

TEST_F(RelateTest, WorkIsBounded) {
  struct Case {
    std::string text;
    void (*limit)(TCBRelateLimits&);
    std::string message;
  };
  // The limits are set before SetText and Open. The seven SCAN rows exceed a limit of 5, two
  // tables each use a tag against a limit of 1, and F under G under D exceeds a depth of 1.
  const Case cases[] = {
      {kDocGoods + " TYPE=SCAN]", [](TCBRelateLimits& l) { l.relation.rows = 5; }, "больше 5 строк"},
      {kDocGoods + " TYPE=SCAN]", [](TCBRelateLimits& l) { l.relation.cells = 8; }, "слишком велик"},
      {kDocGoods + "]", [](TCBRelateLimits& l) { l.text_chars = 20; }, "длиннее 20 знаков"},
      {kDocGoods + "]", [](TCBRelateLimits& l) { l.tags = 1; }, "больше 1 тегов"},
      {kDocGoods + "][JOIN NAME=F MASTER=G TABLE=FIRM MASTERFIELD=D->FIRM INDEXNAME=CODE]",
       [](TCBRelateLimits& l) { l.depth = 1; }, "глубже 1"},
  };
  for (const Case& c : cases) {
    TCBRelate q(&folder_.db());
    c.limit(q.limits);
    q.SetText(c.text);
    try {
      q.Open();
      ADD_FAILURE() << c.message;
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_FALSE(q.Active());
    // A refused query keeps no rows.
    EXPECT_EQ(q.RowCount(), 0);
  }
}

TEST_F(RelateTest, ResultIsASnapshot) {
  TCBRelate q(&folder_.db());
  q.SetText("[MASTER TABLE=DOC]");
  q.Open();
  // The rows are fixed at Open: document 6, added afterwards, appears only after Close and Open,
  // which then give 5 rows.
  ASSERT_EQ(q.RowCount(), 4);
  AddDoc(6, "B", "");
  EXPECT_EQ(q.RowCount(), 4);
  q.Last();
  EXPECT_EQ(q.FieldText("UID"), "4");
  EXPECT_TRUE(q.AtEnd());
  // At the last row Next stays at index 3, and at the first row Prior leaves AtFirst true.
  q.Next();
  EXPECT_EQ(q.RowIndex(), 3);
  q.First();
  q.Prior();
  EXPECT_TRUE(q.AtFirst());
  q.Close();
  q.Open();
  EXPECT_EQ(q.RowCount(), 5);
  // Closing a table of the query closes the query.
  folder_.db().CloseAll();
  EXPECT_FALSE(q.Active());
}

TEST_F(RelateTest, EmptyResult) {
  TCBDSRelate ds(&folder_.db());
  ds.SetText("[MASTER TABLE=DOC QUERY={UID > 100}]");
  ds.Open();
  EXPECT_TRUE(ds.Active());
  EXPECT_EQ(ds.RecordCount(), 0);
  // With no rows, the dataset is still active, RecNo is 0 and both Bof and Eof hold. Reading a
  // field then throws instead of giving a blank value.
  EXPECT_EQ(ds.RecNo(), 0);
  EXPECT_TRUE(ds.Bof());
  EXPECT_TRUE(ds.Eof());
  EXPECT_THROW(ds.FieldByName("UID"), EDatabaseError);
}

// Enciphered fields read as the table layer reads them.
class XorCipher : public ICipher {
  class State : public ICipherState {
   public:
    void Encipher(char* d, size_t n) override {
      for (size_t i = 0; i < n; ++i) d[i] = static_cast<char>(d[i] ^ 0x5A);
    }
    void Decipher(char* d, size_t n) override { Encipher(d, n); }
  };

 public:
  std::unique_ptr<ICipherState> NewState() const override { return std::make_unique<State>(); }
};

TEST_F(RelateTest, EncipheredFieldsAreDeciphered) {
  XorCipher cipher;
  // The list names the FIRM table in brackets with its field FNAME beneath it. Firm C-1 is added
  // after encryption is switched on, so its name is stored enciphered.
  folder_.db().SetEncryptedFields("[FIRM]\nFNAME\n");
  folder_.db().SetEncryption(true, &cipher);
  AddFirm("C-1", "Гамма");
  TCBDSRelate ds(&folder_.db());
  ds.SetText(
      "[MASTER NAME=D TABLE=DOC][JOIN NAME=F MASTER=D TABLE=FIRM MASTERFIELD={TRIM(FIRM)} INDEXNAME=CODE]");
  ds.Open();
  // Bookmark 3 is document 4, whose firm "C" now finds C-1 as a prefix. Its name must read back
  // deciphered through the joined column FFNAME.
  ds.GotoBookmark(3);
  EXPECT_EQ(ds.FieldByName("FFNAME").AsString(), "Гамма");
}

}  // namespace
}  // namespace ks::test
