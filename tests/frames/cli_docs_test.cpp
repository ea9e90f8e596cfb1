// The document commands of the command-line tool, run in-process: new,
// set, show, list, numbering, delete, text templates and the firm copy;
// the save question answered by options or refused with its text; bad
// input refused before anything is written.
#include <gtest/gtest.h>

#include "clifixture.h"

namespace ks::test {
namespace {

class CliDocs : public CliDocTest {};

TEST_F(CliDocs, ADocumentIsCreatedShownAndChanged) {
  // firm add prints the new firm's UID, which the document's FIRM, PARTNER and EXT$AGENT values
  // below take.
  const std::string firm = Ok({"firm", "add", "SHRTNAME=Ромашка", "FSELF=T"});
  const std::string partner = Ok({"firm", "add", "SHRTNAME=Лютик"});
  // doc new prints the new document's UID; each --set gives one NAME=VALUE, and a value may hold a
  // line break as BASIS does.
  const std::string uid = Ok({"doc",
                              "new",
                              "TESTDOC",
                              "--set",
                              "STRNUM=А-7/24",
                              "--set",
                              "FIRM=" + firm,
                              "--set",
                              "PARTNER=" + partner,
                              "--set",
                              "NOTE=срочно",
                              "--set",
                              "PAYTYPE=телеграфом",
                              "--set",
                              "BASIS=строка 1\nстрока 2",
                              "--set",
                              "URGENT=T",
                              "--set",
                              "PAYDATE=01.02.2024",
                              "--set",
                              "PRICE=12.5",
                              "--set",
                              "EXT$AGENT=" + partner});
  const std::string shown = Show(uid);
  // Derived values as shown: INTNUM 7 is the number inside А-7/24, PAYTYPE телеграфом shows as 1,
  // the line break in BASIS shows as an escaped CRLF, FSUM follows PRICE, and the unset FDATE
  // shows 15.03.2024 as it does across these tests.
  for (const std::string& line :
       {"UID=" + uid, std::string("FTYPE=240"), std::string("STRNUM=А-7/24"), std::string("INTNUM=7"),
        "FIRM=" + firm, "PARTNER=" + partner, std::string("FDATE=15.03.2024"), std::string("FVERSION=1"),
        std::string("LOCKED=F"), std::string("NOTE=срочно"), std::string("PAYTYPE=1"),
        std::string("BASIS=строка 1\\r\\nстрока 2"), std::string("URGENT=T"),
        std::string("PAYDATE=01.02.2024"), std::string("PRICE=12.5"), std::string("FSUM=12.5"),
        "EXT$AGENT=" + partner})
    EXPECT_TRUE(HasLine(shown, line)) << line << "\n" << shown;

  // A change is saved over the stored row when the question is answered so
  // (the stored number is found); an equal value is no change, no question.
  const CliRun asked = Run({"doc", "set", uid, "--set", "NOTE=позже"});
  // A real change to a stored document asks the save question; with no answer given the command
  // exits 1 with the question's text.
  EXPECT_EQ(asked.rc, 1);
  EXPECT_EQ(asked.err, "Документ уже существует\n");
  // existing rewrites the stored row, raising FVERSION from 1 to 2.
  EXPECT_EQ(Ok({"doc", "set", uid, "--set", "NOTE=позже", "--set", "URGENT=F", "--answer", "existing"}), uid);
  // NOTE already holds позже, so this is no change: no question, the UID is printed, and the
  // version stays at 2 as checked below.
  EXPECT_EQ(Ok({"doc", "set", uid, "--set", "NOTE=позже"}), uid);
  const std::string changed = Show(uid);
  for (const char* line : {"NOTE=позже", "URGENT=F", "FVERSION=2", "STRNUM=А-7/24"})
    EXPECT_TRUE(HasLine(changed, line)) << line << "\n" << changed;

  // The type code names the kind as well as the settings key.
  EXPECT_NE(Ok({"doc", "new", "240", "--set", "STRNUM=8"}), uid);
  // Rows counts a table's rows: the run by type code added a second document rather than touching
  // the first.
  EXPECT_EQ(Rows("DOC"), 2);
}

TEST_F(CliDocs, TheSaveQuestionIsAnsweredByOptionsOrRefused) {
  const std::string five = Ok({"doc", "new", "TESTDOC", "--set", "STRNUM=5"});
  const std::string six = Ok({"doc", "new", "TESTDOC", "--set", "STRNUM=6"});
  // 1А shares the digit 1 with a plain 1 yet counts as a different number in the cases below.
  const std::string with_letter = Ok({"doc", "new", "TESTDOC", "--set", "STRNUM=1А"});
  struct Case {
    std::vector<std::string> argv;
    int rc;
    int new_rows;        // rows added
    std::string result;  // "" any new UID, "five"/"six" that UID, "-" nothing printed
  };
  // In order: a number in use asks the question each time it is repeated; existing is refused with
  // code 2 for a new document, while new stores another row; on a set, an answer that is no known
  // word gives code 2, existing rewrites six under the number 5, and moving five to the unused 9
  // stores a new document whether or not new is given.
  const Case cases[] = {
      {{"doc", "new", "TESTDOC", "--set", "STRNUM=5"}, 1, 0, "-"},
      {{"doc", "new", "TESTDOC", "--set", "STRNUM=5"}, 1, 0, "-"},
      {{"doc", "new", "TESTDOC", "--set", "STRNUM=5", "--answer", "existing"}, 2, 0, "-"},
      {{"doc", "new", "TESTDOC", "--set", "STRNUM=5", "--answer", "new"}, 0, 1, ""},
      {{"doc", "new", "TESTDOC", "--set", "STRNUM=1"}, 0, 1, ""},  // "1А" is another number
      {{"doc", "set", six, "--set", "STRNUM=5"}, 1, 0, "-"},
      {{"doc", "set", six, "--set", "STRNUM=5", "--answer", "maybe"}, 2, 0, "-"},
      {{"doc", "set", six, "--set", "STRNUM=5", "--answer", "existing"}, 0, 0, "six"},
      {{"doc", "set", five, "--set", "STRNUM=9"}, 0, 1, ""},  // an unused number: a new document
      {{"doc", "set", five, "--set", "STRNUM=9", "--answer", "new"}, 0, 1, ""},
  };
  for (const Case& c : cases) {
    // The cases share one table, so counting before each run checks only the rows that run adds.
    const int before = Rows("DOC");
    const CliRun r = Run(c.argv);
    const std::string what = ::testing::PrintToString(c.argv);
    EXPECT_EQ(r.rc, c.rc) << what << "\n" << r.err;
    EXPECT_EQ(Rows("DOC"), before + c.new_rows) << what;
    if (c.rc == 1) EXPECT_EQ(r.err, "Документ уже существует\n") << what;
    if (c.result == "-") EXPECT_EQ(r.out, "") << what;
    if (c.result == "six") EXPECT_EQ(r.First(), six) << what;
    // A new UID must be neither of the stored ones and not empty.
    if (c.result.empty()) EXPECT_FALSE(r.First() == five || r.First() == six || r.First().empty()) << what;
  }
  // The rewritten document took the number; the one loaded keeps its own.
  EXPECT_TRUE(HasLine(Show(six), "STRNUM=5"));
  EXPECT_TRUE(HasLine(Show(six), "FVERSION=2"));
  EXPECT_TRUE(HasLine(Show(five), "STRNUM=5"));
  EXPECT_TRUE(HasLine(Show(five), "FVERSION=1"));
  EXPECT_TRUE(HasLine(Show(with_letter), "STRNUM=1А"));
}

TEST_F(CliDocs, BadInputIsRefusedBeforeAnyWrite) {
  const std::string firm = Ok({"firm", "add", "SHRTNAME=Ромашка", "FSELF=T"});
  const std::string uid = Ok({"doc", "new", "TESTDOC", "--set", "NOTE=было", "--set", "EXT$AGENT=" + firm});
  Ok({"doc", "templates", "TESTDOC", "NOTE", "--add", "шаблон"});
  // A snapshot taken before the cases, compared at the end to show that none of them changed the
  // document.
  const std::string shown = Show(uid);
  const std::string emoji = "смайлик \xF0\x9F\x98\x80";
  struct Case {
    std::vector<std::string> argv;
    int rc;
    std::string message;  // a part of standard error
  };
  // Code 2 marks malformed command lines: a missing operation, a missing =, an unknown option or
  // operation, an id that is not a positive number, an unknown answer, --add with --delete; code 1
  // marks well-formed requests the data refuses. Type code 10 names PAYORDER, so both give one
  // message; 201 sevens pass the 200 limit, and the field name's 19 letters pass the limit of 16.
  const Case cases[] = {
      {{"doc", "new", "НЕТТАКОГО"}, 1, "Неизвестный вид документа: НЕТТАКОГО"},
      {{"doc", "new", "PAYORDER"}, 1, "«Платежное поручение» еще нет формы"},
      {{"doc", "new", "10"}, 1, "«Платежное поручение» еще нет формы"},
      {{"doc", "new", "TESTDOC", "--set", "NOSUCH=1"}, 1, "нет значения NOSUCH"},
      {{"doc", "new", "TESTDOC", "--set", "FIRM=4711"}, 1, "запись 4711 в FIRM не найдена"},
      {{"doc", "new", "TESTDOC", "--set", "EXT$AGENT=4711"}, 1, "запись 4711 в FIRM не найдена"},
      {{"doc", "new", "TESTDOC", "--set", "FIRM=Ромашка"}, 1, "идентификатор записи"},
      {{"doc", "new", "TESTDOC", "--set", "PAYDATE=31.02.2024"}, 1, "ДД.ММ.ГГГГ"},
      {{"doc", "new", "TESTDOC", "--set", "PAYDATE=2024-02-01"}, 1, "ДД.ММ.ГГГГ"},
      {{"doc", "new", "TESTDOC", "--set", "URGENT=да"}, 1, "T или F"},
      {{"doc", "new", "TESTDOC", "--set", "PRICE=много"}, 1, "число"},
      {{"doc", "new", "TESTDOC", "--set", "PAYTYPE=голубем"}, 1, "пунктов списка"},
      {{"doc", "new", "TESTDOC", "--set", "NOTE=" + emoji}, 1, "Windows-1251"},
      {{"doc", "new", "TESTDOC", "--set", "STRNUM=" + std::string(201, '7')}, 1, "длиннее 200 символов"},
      {{"doc", "new", "TESTDOC", "--set", "NOTE"}, 2, "ИМЯ=ЗНАЧЕНИЕ"},
      {{"doc", "new", "TESTDOC", "--fill-from", "4711"}, 1, "Документ не найден"},
      {{"doc", "new", "TESTDOC", "--fill-from", "вчерашний"}, 2, "идентификатор"},
      {{"doc", "new", "TESTDOC", "--frob"}, 2, "--frob"},
      {{"doc", "set", "4711", "--set", "NOTE=x"}, 1, "Документ не найден"},
      {{"doc", "set", uid, "--set", "NOTE=" + emoji}, 1, "Windows-1251"},
      {{"doc", "set", uid, "--set", "NOTE=новое", "--set", "FIRM=4711"}, 1, "не найдена"},
      {{"doc", "set", uid, "--set", "NOTE=новое", "--answer", "later"}, 2, "--answer"},
      {{"doc", "open", "0"}, 2, "идентификатор"},
      {{"doc", "open", "4711"}, 1, "Документ не найден"},
      {{"doc", "show", "4711"}, 1, "Документ не найден"},
      {{"doc", "show", "абв"}, 2, "идентификатор"},
      {{"doc", "list", "TESTDOC", "--firm", "4711"}, 1, "Фирма 4711 не найдена"},
      {{"doc", "next-number", "НЕТТАКОГО"}, 1, "Неизвестный вид документа"},
      {{"doc", "delete", "4711"}, 1, "Документ не найден"},
      {{"doc", "templates", "TESTDOC", "NOSUCH"}, 1, "нет значения NOSUCH"},
      {{"doc", "templates", "TESTDOC", "NOTE", "--add", emoji}, 1, "нельзя сохранить"},
      {{"doc", "templates", "TESTDOC", "NOTE", "--delete", "4711"}, 1, "Шаблон 4711 не найден"},
      {{"doc", "templates", "TESTDOC", "NOTE", "--add", "x", "--delete", "1"}, 2, "--add"},
      {{"doc", "templates", "PAYORDER", "ОЧЕНЬДЛИННОЕИМЯПОЛЯ", "--add", "x"}, 1, "от 1 до 16 символов"},
      {{"doc", "frob"}, 2, "Неизвестная операция"},
      {{"doc"}, 2, "Нужна операция"},
      {{"firm", "copy", "4711"}, 1, "Фирма 4711 не найдена"},
  };
  // Every refusal leaves standard output empty, and a part of the message is enough for find.
  for (const Case& c : cases) {
    const CliRun r = Run(c.argv);
    const std::string what = ::testing::PrintToString(c.argv);
    EXPECT_EQ(r.rc, c.rc) << what << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << what << "\n" << r.err;
    EXPECT_EQ(r.out, "") << what;
  }
  // One row each, as after the setup: the refused set cases whose first value was fine still wrote
  // nothing, and the refused copy added no firm.
  EXPECT_EQ(Rows("DOC"), 1);
  EXPECT_EQ(Rows("EXTREF"), 1);
  EXPECT_EQ(Rows("TMPLT"), 1);
  EXPECT_EQ(Rows("FIRM"), 1);
  EXPECT_EQ(Show(uid), shown);
}

TEST_F(CliDocs, ListsAndNumbersFollowTheKindAndOwnFirm) {
  const std::string one = Ok({"firm", "add", "SHRTNAME=Первая", "FSELF=T"});
  const std::string two = Ok({"firm", "add", "SHRTNAME=Вторая", "FSELF=T"});
  // Firm one holds numbers Счет 9 and 3, firm two holds 15; next-number below works from these.
  Ok({"doc", "new", "TESTDOC", "--set", "FIRM=" + one, "--set", "STRNUM=Счет 9"});
  Ok({"doc", "new", "TESTDOC", "--set", "FIRM=" + one, "--set", "STRNUM=3"});
  Ok({"doc", "new", "TESTDOC", "--set", "FIRM=" + two, "--set", "STRNUM=15"});

  const CliRun all = Run({"doc", "list", "TESTDOC"});
  ASSERT_EQ(all.rc, 0) << all.err;
  // The first line of a list is a tab-separated header.
  EXPECT_EQ(all.out.substr(0, all.out.find('\n')), "UID\tSTRNUM\tFDATE\tFRMNAME\tPRTNAME\tFSUM\tPAYSUM\tPAYSTATE\tSELECTED\tLOCKED");
  // The row of firm two: no partner, zero sums printed with two decimals, and LOCKED F for a
  // document not held open.
  EXPECT_NE(all.out.find("\t15\t15.03.2024\tВторая\t\t0.00\t0.00\t0\t0\tF\n"), std::string::npos) << all.out;
  const CliRun of_one = Run({"doc", "list", "TESTDOC", "--firm", one});
  // Only firm one's two documents plus the header, counted by line breaks.
  EXPECT_EQ(std::count(of_one.out.begin(), of_one.out.end(), '\n'), 3) << of_one.out;
  // A kind with no documents lists just the header.
  EXPECT_EQ(Run({"doc", "list", "PAYORDER"}).out, "UID\tSTRNUM\tFDATE\tFRMNAME\tPRTNAME\tFSUM\tPAYSUM\tPAYSTATE\tSELECTED\tLOCKED\n");

  struct Case {
    std::vector<std::string> options;
    std::string next;
  };
  // Firm one's highest number is 9, so next is 10; a --number pattern keeps its text and takes the
  // next value in place of its digits, padded to their width: 007 becomes 016 after firm two's 15,
  // and the 24 after it stays; text with no digits comes back as is.
  const Case cases[] = {
      {{"--firm", one}, "10"},
      {{"--firm", one, "--number", "Счет 00"}, "Счет 10"},
      {{"--firm", two, "--number", "А-007/24"}, "А-016/24"},
      {{"--firm", two, "--number", "без цифр"}, "без цифр"},
      {{}, "1"},  // no own firm: no documents yet
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {"doc", "next-number", "TESTDOC"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(Ok(argv), c.next) << ::testing::PrintToString(c.options);
  }

  // A new document numbered by the command: the number edit's form kept.
  const std::string numbered =
      Ok({"doc", "new", "TESTDOC", "--set", "FIRM=" + one, "--set", "STRNUM=Счет 00", "--next-number"});
  // --next-number replaced the digits of the given STRNUM, as next-number does with --number.
  EXPECT_TRUE(HasLine(Show(numbered), "STRNUM=Счет 10"));
  // Счет 10 now counts among firm one's numbers, so a plain next number is 11.
  EXPECT_TRUE(
      HasLine(Show(Ok({"doc", "new", "TESTDOC", "--set", "FIRM=" + one, "--next-number"})), "STRNUM=11"));
}

TEST_F(CliDocs, FillingFromAnotherDocumentFollowsTheSettings) {
  const std::string source = Ok({"doc", "new", "TESTDOC", "--set", "STRNUM=77", "--set", "FDATE=01.02.2024"});
  const auto ini = home_ / "fill.ini";
  // Passed only to the runs below that name it with --ini-file.
  WriteFile(ini, "[BEHAVIOUR]\r\nFILLDOCNUM=1\r\nFILLDOCDATE=1\r\n");

  // Without the settings nothing is copied.
  const std::string plain = Ok({"doc", "new", "TESTDOC", "--fill-from", source});
  // Without the settings the new document takes its own number 1 and the usual date, not the
  // source's.
  EXPECT_TRUE(HasLine(Show(plain), "STRNUM=1"));
  EXPECT_TRUE(HasLine(Show(plain), "FDATE=15.03.2024"));

  // With them the number and date come over: the number is the source's,
  // so the question comes up; values given on the command line come last.
  const CliRun taken = Run({"--ini-file", ini.string(), "doc", "new", "TESTDOC", "--fill-from", source});
  // The copied number 77 is the source's, so saving asks the question and fails with code 1.
  EXPECT_EQ(taken.rc, 1);
  EXPECT_EQ(taken.err, "Документ уже существует\n");
  const std::string copy =
      Ok({"--ini-file", ini.string(), "doc", "new", "TESTDOC", "--fill-from", source, "--answer", "new"});
  // Answered new, the copy stores a second row with number 77 and the source's date.
  EXPECT_TRUE(HasLine(Show(copy), "STRNUM=77"));
  EXPECT_TRUE(HasLine(Show(copy), "FDATE=01.02.2024"));
  const std::string own =
      Ok({"--ini-file", ini.string(), "doc", "new", "TESTDOC", "--fill-from", source, "--set", "STRNUM=78"});
  // --set is applied after the copy, so 78 wins over 77 while the date still comes from the
  // source.
  EXPECT_TRUE(HasLine(Show(own), "STRNUM=78"));
  EXPECT_TRUE(HasLine(Show(own), "FDATE=01.02.2024"));
}

TEST_F(CliDocs, ADeletedDocumentTakesItsReferences) {
  const std::string agent = Ok({"firm", "add", "SHRTNAME=Агент"});
  const std::string kept = Ok({"doc", "new", "TESTDOC", "--set", "EXT$AGENT=" + agent});
  const std::string gone = Ok({"doc", "new", "TESTDOC", "--set", "STRNUM=2", "--set", "EXT$AGENT=" + agent});
  // Each document stores one EXTREF row for its agent.
  EXPECT_EQ(Rows("EXTREF"), 2);
  EXPECT_EQ(Run({"doc", "delete", gone}).rc, 0);
  // Deleting one document removed only its own reference.
  EXPECT_EQ(Rows("EXTREF"), 1);
  EXPECT_EQ(Rows("DOC"), 1);
  // The deleted document is no longer found.
  EXPECT_EQ(Run({"doc", "show", gone}).rc, 1);
  EXPECT_TRUE(HasLine(Show(kept), "EXT$AGENT=" + agent));
}

TEST_F(CliDocs, TextTemplatesOfAField) {
  // --add prints the new template's id, used below for deletion and in the listing.
  const std::string first = Ok({"doc", "templates", "TESTDOC", "NOTE", "--add", "Оплата по счету"});
  // The field name is given in lower case yet lands under NOTE, as the listing shows.
  const std::string second = Ok({"doc", "templates", "TESTDOC", "note", "--add", "строка 1\r\nстрока 2"});
  Ok({"doc", "templates", "TESTDOC", "BASIS", "--add", "чужое поле"});
  Ok({"doc", "templates", "PAYORDER", "NOTE", "--add", "чужой вид"});
  // One line per template of this kind and field: id, tab, text, with the CRLF printed escaped.
  EXPECT_EQ(Run({"doc", "templates", "TESTDOC", "NOTE"}).out,
            first + "\tОплата по счету\n" + second + "\tстрока 1\\r\\nстрока 2\n");
  EXPECT_EQ(Run({"doc", "templates", "TESTDOC", "NOTE", "--delete", first}).rc, 0);
  EXPECT_EQ(Run({"doc", "templates", "TESTDOC", "NOTE"}).out, second + "\tстрока 1\\r\\nстрока 2\n");
  // The id belongs to NOTE, so deleting it through BASIS is refused and the row stays.
  EXPECT_EQ(Run({"doc", "templates", "TESTDOC", "BASIS", "--delete", second}).rc, 1);  // not its row
  // What remains: the second NOTE text, the BASIS text and the PAYORDER text.
  EXPECT_EQ(Rows("TMPLT"), 3);
}

TEST_F(CliDocs, AFirmIsCopiedWithItsName) {
  const std::string firm = Ok({"firm", "add", "SHRTNAME=Ромашка", "INN=7707083893", "FSELF=T"});
  const std::string copy = Ok({"firm", "copy", firm});
  // The copy is a new firm with its own UID.
  EXPECT_NE(copy, firm);
  const std::string shown = Run({"firm", "show", copy}).out;
  // The short name gets the suffix (копия) while other values such as INN come over unchanged.
  EXPECT_TRUE(HasLine(shown, "SHRTNAME=Ромашка (копия)")) << shown;
  EXPECT_TRUE(HasLine(shown, "INN=7707083893")) << shown;
  EXPECT_EQ(Rows("FIRM"), 2);
}

}  // namespace
}  // namespace ks::test
