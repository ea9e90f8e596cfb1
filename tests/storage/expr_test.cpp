// Compiling and evaluating expressions: functions, operators, xBase
// comparisons, field reading, Locate-style filters and compile errors.
#include <gtest/gtest.h>

#include <bit>

#include "base/clock.h"
#include "base/numtext.h"
#include "storage/engine/expr.h"
#include "storage/engine/expr_fields.h"
#include "storage/expr_fixture.h"

namespace ks::engine {
namespace {

using testing::FieldDef;
using testing::Layout;
using testing::Records;
using testing::Schema;
using testing::Show;

// Columns are name, xBase type letter, width and optional decimals. The layout is a function-local
// static, so it is built once, and every record, schema and alias test shares the same field
// offsets.
const Layout& Doc() {
  static const Layout layout({
      {"UID", 'N', 11},
      {"FNAME", 'C', 50},
      {"FDATE", 'D', 8},
      {"BLANKD", 'D', 8},
      {"FSELF", 'L', 1},
      {"SHRTNAME", 'C', 30},
      {"PRICE", 'N', 19, 6},
      {"RATE", 'F', 20, 4},
      {"FCOMPLEX", 'M', 4},
      {"OLDMEMO", 'M', 10},
      {"BINID", 'I', 4},
      {"FLAGS", 'G', 4},
  });
  return layout;
}

// Fields not set here (BLANKD, RATE, OLDMEMO, FLAGS) stay blank. FCOMPLEX and BINID get raw
// little-endian bytes: FCOMPLEX reads as 5, and BINID's FE FF FF FF reads as -2.
std::string DocRecord() {
  std::string rec = Doc().Blank();
  Doc().Set(rec, "UID", "1005");
  Doc().Set(rec, "FNAME", "Иванов Пётр");
  Doc().Set(rec, "FDATE", "05.03.2024");
  Doc().Set(rec, "FSELF", "T");
  Doc().Set(rec, "SHRTNAME", "Рога и копыта");
  Doc().Set(rec, "PRICE", "12.345000");
  Doc().SetRaw(rec, "FCOMPLEX", std::string("\x05\x00\x00\x00", 4));
  Doc().SetRaw(rec, "BINID", std::string("\xFE\xFF\xFF\xFF", 4));
  return rec;
}

// The schema is static and built from Doc() once. Compile throws ExprError, carrying a position,
// on any bad source.
std::unique_ptr<Expression> Compile(std::string_view source) {
  static const Schema schema(Doc());
  return Expression::Compile(source, schema);
}

// The value of the expression on the document record (record number 7).
std::string Eval(std::string_view source, const std::string& rec = DocRecord()) {
  // Record number 7 makes RECNO() show a value that can be told apart from a default. Show puts
  // text in single quotes, logicals as .T./.F., dates as yyyymmdd or null.
  return Show(Compile(source)->Evaluate(Records(rec, 7)));
}

struct Case {
  const char* source;
  const char* shown;
};

void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Each case is caught on its own, so a throwing expression is reported with its source and the
    // rest of the table still runs.
    try {
      EXPECT_EQ(Eval(c.source), c.shown) << c.source;
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.source << ": " << e.what();
    }
  }
}

// STR defaults to width 10 and rounds half away from zero (2.5 to 3, -2.5 to -3). 1.005 to two
// places gives 1.01, even though the double lies just below 1.005. A value too wide for its width,
// or 1/0, becomes asterisks. The width may be computed: 1005/201 is 5.
TEST(ExprFunctions, TextFunctions) {
  ExpectCases({
      {"STR(1005)", "'      1005'"},
      {"STR(UID, 10)", "'      1005'"},
      {"STR(-1, 10)", "'        -1'"},
      {"STR(2.5, 3)", "'  3'"},
      {"STR(-2.5, 4)", "'  -3'"},
      {"STR(PRICE, 8, 2)", "'   12.35'"},
      {"STR(1.005, 8, 2)", "'    1.01'"},
      {"STR(123456, 5)", "'*****'"},
      {"STR(UID, UID / 201)", "' 1005'"},
      {"STR(1 / 0, 4)", "'****'"},
      {"UPPER('ёлка Abc')", "'ЁЛКА ABC'"},
      {"LOWER('ЁЛКА ABC')", "'ёлка abc'"},
      {"TRIM(UPPER(FNAME))", "'ИВАНОВ ПЁТР'"},
      {"LEFT(FNAME, 3)", "'Ива'"},
      {"LEFT('abc', 10)", "'abc'"},
      {"LEFT('abc', -1)", "''"},
      {"RIGHT('Иванов', 2)", "'ов'"},
      {"RIGHT('ab', 5)", "'ab'"},
      {"SUBSTR('abcdef', 2, 3)", "'bcd'"},
      {"SUBSTR('abcdef', 5)", "'ef'"},
      {"SUBSTR('abc', 0, 2)", "'ab'"},
      {"SUBSTR('abc', 9)", "''"},
      {"TRIM('ab  ')", "'ab'"},
      {"RTRIM(' ab ')", "' ab'"},
      {"LTRIM('  ab ')", "'ab '"},
      {"ALLTRIM('  ab  ')", "'ab'"},
      {"SPACE(3)", "'   '"},
      {"REPLICATE('ab', 3)", "'ababab'"},
      {"DTOS(FDATE)", "'20240305'"},
      {"DTOS(BLANKD)", "'        '"},
      {"DTOC(FDATE)", "'05/03/2024'"},
      {"DTOC(BLANKD)", "'  /  /    '"},
      {"'O'+\"'\"+'Brien'", "'O'Brien'"},
  });
}

// LEN gives the field width, 50, not the text length. VAL stops at the first character that cannot
// continue a number, so '1 2' gives 1, whereas field reading below skips blanks. ROUND with -2
// rounds to hundreds.
TEST(ExprFunctions, NumericFunctions) {
  ExpectCases({
      {"LEN(FNAME)", "50"},        {"LEN(TRIM(FNAME))", "11"},
      {"AT('в', 'Иванов')", "2"},  {"AT('x', 'abc')", "0"},
      {"AT('', 'abc')", "0"},      {"YEAR(FDATE)", "2024"},
      {"MONTH(FDATE)", "3"},       {"DAY(FDATE)", "5"},
      {"YEAR(BLANKD)", "0"},       {"VAL('  -12.5xyz')", "-12.5"},
      {"VAL('abc')", "0"},         {"VAL('1 2')", "1"},
      {"VAL(STR(UID))", "1005"},   {"ABS(-2)", "2"},
      {"INT(-2.7)", "-2"},         {"ROUND(2.345, 2)", "2.35"},
      {"ROUND(1250, -2)", "1300"}, {"MAX(1, 2)", "2"},
      {"MIN(UID, 7)", "7"},        {"RECNO()", "7"},
      {"DESCEND(5)", "-5"},
  });
}

// CTOD takes / or . separators, one-digit parts and a two-digit year (24 becomes 2024). An
// impossible day or blank text gives a null date, which sorts below every real date, so MIN with
// BLANKD is null.
TEST(ExprFunctions, DateFunctions) {
  ExpectCases({
      {"CTOD('05/03/2024')", "20240305"},
      {"CTOD('5.3.2024')", "20240305"},
      {"CTOD(' 05.03.24 ')", "20240305"},
      {"CTOD('31/02/2024')", "null"},
      {"CTOD('')", "null"},
      {"CTOD('  /  /    ')", "null"},
      {"CTOD(DTOC(FDATE))", "20240305"},
      {"STOD('20240305')", "20240305"},
      {"STOD('2024')", "null"},
      {"MAX(FDATE, CTOD('01/01/2000'))", "20240305"},
      {"MIN(FDATE, BLANKD)", "null"},
  });
}

// IIF pads text results to the longer branch, so 'a' beside 'bbb' comes back as 'a  '. EMPTY is
// true for blanks, zero, the null date and .F.
TEST(ExprFunctions, LogicalAndChoiceFunctions) {
  ExpectCases({
      {"IIF(FSELF, 'T', 'F')", "'T'"},
      {"IIF(.T., 'a', 'bbb')", "'a  '"},
      {"IIF(.F., 'a', 'bbb')", "'bbb'"},
      {"IIF(UID > 1000, 1, 2)", "1"},
      {"IIF(.F., FDATE, BLANKD)", "null"},
      {"IIF(.T., .F., .T.)", ".F."},
      {"MIN('b', 'a')", "'a'"},
      {"EMPTY('  ')", ".T."},
      {"EMPTY(FNAME)", ".F."},
      {"EMPTY(0)", ".T."},
      {"EMPTY(UID)", ".F."},
      {"EMPTY(BLANKD)", ".T."},
      {"EMPTY(.F.)", ".T."},
      {"DELETED()", ".F."},
  });
}

// Function names match regardless of case and by their first four letters; field names ignore case
// too.
TEST(ExprFunctions, NamesIgnoreCaseAndMayBeCutToFourLetters) {
  ExpectCases({
      {"upper('a')", "'A'"},
      {"SUBS('abc', 2)", "'bc'"},
      {"ALLT(' a ')", "'a'"},
      {"desc(1)", "-1"},
      {"Str(Uid, 10)", "'      1005'"},
  });
}

TEST(ExprFunctions, DateReadsTheInjectedClockAtEachEvaluation) {
  // Compiled before the clock is installed, yet it still shows the injected day, so DATE() is not
  // fixed at compile time.
  const auto today = Compile("DATE()");
  // The fraction 0.75 is a time of day that DATE() drops. The change of date below shows that each
  // Evaluate reads the clock again.
  FixedClock clock(EncodeDate(2024, 3, 5) + 0.75);
  ScopedClock scoped(clock);
  EXPECT_EQ(Show(today->Evaluate(Records(DocRecord()))), "20240305");
  clock.Set(EncodeDate(2025, 1, 1));
  EXPECT_EQ(Show(today->Evaluate(Records(DocRecord()))), "20250101");
}

TEST(ExprFunctions, DeletedReadsTheDeletionFlag) {
  std::string rec = DocRecord();
  // Byte 0 of a record is the deletion flag; '*' marks the record deleted.
  rec[0] = '*';
  EXPECT_EQ(Eval("DELETED()", rec), ".T.");
  EXPECT_EQ(Eval(".NOT. DELETED()", rec), ".F.");
  EXPECT_EQ(Eval(".NOT.DELETED()"), ".T.");
}

// Text minus text moves the left operand's trailing blanks to the end. Date plus days works in
// either order, and date minus date gives days (5 March less 1 March is 4). Leaving the date range
// or adding to a blank date gives null, yet FDATE - BLANKD gives 0.
TEST(ExprOperators, ArithmeticConcatenationAndDates) {
  ExpectCases({
      {"'ab' + 'cd'", "'abcd'"},
      {"'ab  ' - 'cd'", "'abcd  '"},
      {"1 + 2 * 3", "7"},
      {"(1 + 2) * 3", "9"},
      {"10 - 2 - 3", "5"},
      {"7 / 2", "3.5"},
      {".5 + 1", "1.5"},
      {"-UID", "-1005"},
      {"- -1", "1"},
      {"+UID", "1005"},
      {"FDATE + 1", "20240306"},
      {"1 + FDATE", "20240306"},
      {"FDATE - 5", "20240229"},
      {"FDATE - CTOD('01/03/2024')", "4"},
      {"FDATE + 99999999", "null"},
      {"BLANKD + 1", "null"},
      {"FDATE - BLANKD", "0"},
  });
}

// The second case fixes precedence: .AND. binds tighter than .OR., since (.T. .OR. .F.) .AND. .F.
// would be .F. .NOT. binds looser than =. In UID=1005.AND.FSELF the dot after 1005 starts .AND.
// rather than a decimal part.
TEST(ExprOperators, LogicalOperatorsAndPrecedence) {
  ExpectCases({
      {".T. .AND. .F. .OR. .T.", ".T."},
      {".T. .OR. .F. .AND. .F.", ".T."},
      {".NOT. 1 = 2", ".T."},
      {"!.T.", ".F."},
      {".NOT..T.", ".F."},
      {".not. .f.", ".T."},
      {"FSELF .AND. UID = 1005", ".T."},
      {"UID=1005.AND.FSELF", ".T."},
      {".T. = .T.", ".T."},
      {".T. <> .F.", ".T."},
      {".y.", ".T."},
      {".N.", ".F."},
      {"1 = 1.0", ".T."},
      {"2 > 1", ".T."},
      {"1 <> 2", ".T."},
      {"1 >= 1", ".T."},
      {"1 # 1", ".F."},
      {"BLANKD < FDATE", ".T."},
      {"BLANKD = CTOD('')", ".T."},
      {"FDATE > CTOD('04/03/2024')", ".T."},
  });
}

// With = the right text sets the length: the left text is cut to it, or padded with blanks if
// shorter, so 'abc' = '' holds. == is exact. Ordering compares CP1251 bytes after the same
// padding, so 'ab' and 'ab ' are neither less nor greater.
TEST(ExprOperators, TextComparisonsFollowXbase) {
  struct TextCase {
    const char* left;
    const char* op;
    const char* right;
    bool result;
  } cases[] = {
      {"Иванов", "=", "Ива", true},  // the left text cut to the right's length
      {"Ива", "=", "Иванов", false}, {"abc", "=", "", true},
      {"ab", "=", "ab  ", true},  // the shorter left text padded with blanks
      {"ab  ", "=", "ab", true},     {"abc", "==", "abc ", false},  // exact
      {"abc", "==", "abc", true},    {"abc", "<>", "ab", false},
      {"abc", "#", "abd", true},     {"abc", "!=", "abd", true},
      {"ab", "<", "abc", true},      {"ab ", "<", "ab", false},
      {"ab", "<", "ab ", false},     {"a", "<", "Я", true},  // CP1251 bytes: Latin before Cyrillic
      {"я", ">", "Я", true},         {"Ё", "<", "А", true},  // 0xA8 < 0xC0
      {"ab", ">", "ab", false},      {"abc", ">=", "ab", true},
      {"abc", "<=", "ab", true},  // "=" holds
      {"ab", "<=", "abc", true},     {"abd", "<=", "abc", false},
      {"ab", "$", "xaby", true},     {"", "$", "abc", false},
      {"Z", "$", "abc", false},
  };
  for (const TextCase& c : cases) {
    const std::string source = std::string("'") + c.left + "' " + c.op + " '" + c.right + "'";
    EXPECT_EQ(Eval(source), c.result ? ".T." : ".F.") << source;
    // The same with a field's text on the left.
    std::string rec = DocRecord();
    Doc().Set(rec, "SHRTNAME", c.left);
    const std::string on_field = std::string("TRIM(SHRTNAME) ") + c.op + " '" + c.right + "'";
    // TRIM would strip a left text's trailing blanks and change the result, so 'ab  ' is skipped.
    // For the empty text, find_last_not_of gives npos, and npos + 1 wraps to 0, which equals the
    // size, so that case still runs.
    if (std::string_view(c.left).find_last_not_of(' ') + 1 == std::string_view(c.left).size()) {
      EXPECT_EQ(Eval(on_field, rec), c.result ? ".T." : ".F.") << on_field;
    }
  }
}

// Field numbers skip bytes that cannot belong to the number instead of stopping at them. '1x2'
// reads 12, '5-3' reads 53 because a minus after digits is ignored, '1.2.3' reads 1.23, and text
// without digits reads 0.
TEST(ExprFields, NumbersAreReadLeniently) {
  struct NumberCase {
    std::string bytes;
    double value;
  } cases[] = {
      {"       1005", 1005},
      {"           ", 0},
      {"      -5.25", -5.25},
      {"1x2        ", 12},
      {"  --       ", 0},
      {std::string("\xFF\x00 7", 4), 7},
      {"5-3", 53},
      {"1.2.3", 1.23},
      {"+4", 4},
      {std::string(100, '9'), 1e100},
      {".5", 0.5},
      {"5.", 5},
      {"00000000001.50", 1.5},
      {"123456789012.3456789", 123456789012.3456789},
      {"0.0000000000000000012", 1.2e-18},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(expr::ReadLenientNumber(c.bytes), LenientNumber(c.bytes)) << c.bytes;
    EXPECT_DOUBLE_EQ(expr::ReadLenientNumber(c.bytes), c.value) << c.bytes;
  }
  // The direct computation gives exactly what the parse of the text gives.
  uint32_t seed = 7;
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    seed = seed * 1664525 + 1013904223;
    const int length = 1 + static_cast<int>(seed >> 28);
    for (int k = 0; k < length; ++k) {
      seed = seed * 1664525 + 1013904223;
      text += "0123456789012345678.. -+x"[(seed >> 24) % 25];
    }
    const double fast = expr::ReadLenientNumber(text), slow = LenientNumber(text);
    // Comparing bit patterns catches a 0.0 against -0.0 difference and last-bit rounding that
    // comparing the doubles would miss.
    EXPECT_EQ(std::bit_cast<uint64_t>(fast), std::bit_cast<uint64_t>(slow)) << text;
  }
  std::string rec = DocRecord();
  Doc().SetRaw(rec, "UID", "   12 34abc");
  EXPECT_EQ(Eval("UID", rec), "1234");
  Doc().SetRaw(rec, "RATE", "      -0.5000       ");
  EXPECT_EQ(Eval("RATE", rec), "-0.5");
}

// A date must be a real calendar day in eight digits, else it reads as null. Logicals are true
// only for T, t, Y and y. A four-byte memo pointer is little-endian and reads as 0 when blank,
// while the ten-byte one is read as text. BINID is signed little-endian: 10 27 00 00 is 10000.
TEST(ExprFields, DatesLogicalsMemosAndIntegers) {
  struct RawCase {
    const char* field;
    std::string bytes;
    const char* shown;
  } cases[] = {
      {"FDATE", "20240305", "20240305"},
      {"FDATE", "        ", "null"},
      {"FDATE", "20240230", "null"},
      {"FDATE", "2024 305", "null"},
      {"FDATE", "00000000", "null"},
      {"FDATE", std::string(8, '\xFF'), "null"},
      {"FSELF", "T", ".T."},
      {"FSELF", "t", ".T."},
      {"FSELF", "Y", ".T."},
      {"FSELF", "y", ".T."},
      {"FSELF", "F", ".F."},
      {"FSELF", "N", ".F."},
      {"FSELF", " ", ".F."},
      {"FSELF", "?", ".F."},
      {"FCOMPLEX", std::string("\x05\x00\x00\x00", 4), "5"},
      {"FCOMPLEX", std::string("\x00\x01\x00\x00", 4), "256"},
      {"FCOMPLEX", std::string(4, '\0'), "0"},
      {"FCOMPLEX", "    ", "0"},
      {"OLDMEMO", "        17", "17"},
      {"BINID", std::string("\xFE\xFF\xFF\xFF", 4), "-2"},
      {"BINID", std::string("\x10\x27\x00\x00", 4), "10000"},
  };
  for (const RawCase& c : cases) {
    std::string rec = DocRecord();
    Doc().SetRaw(rec, c.field, c.bytes);
    EXPECT_EQ(Eval(c.field, rec), c.shown) << c.field << " '" << c.bytes << "'";
  }
  EXPECT_EQ(Eval("EMPTY(FCOMPLEX)"), ".F.");
}

TEST(ExprFields, ShortOrMissingRecordsReadAsBlanks) {
  // Byte 0 is the flag and UID fills bytes 1 to 11, so 20 bytes hold all of UID and 8 bytes of
  // FNAME, 'Иванов П' at one byte per letter. LEN still reports the declared 50, and missing bytes
  // read as blanks.
  const std::string cut = DocRecord().substr(0, 20);  // ends inside FNAME
  EXPECT_EQ(Eval("LEN(FNAME)", cut), "50");
  EXPECT_EQ(Eval("TRIM(FNAME)", cut), "'Иванов П'");
  EXPECT_EQ(Eval("FDATE", cut), "null");
  EXPECT_EQ(Eval("UID", cut), "1005");
  EXPECT_EQ(Eval("UID", ""), "0");
  EXPECT_EQ(Eval("DELETED()", ""), ".F.");
  EXPECT_EQ(Eval("FSELF", ""), ".F.");
  EXPECT_EQ(Eval("BINID", ""), "0");
}

TEST(ExprFields, AliasesNameOtherSources) {
  const Layout firm({{"NAME", 'C', 10}, {"UID", 'N', 11}});
  Schema schema(Doc());
  schema.AddAlias("FIRM", firm);
  std::string firm_rec = firm.Blank();
  firm.Set(firm_rec, "NAME", "рога");
  firm.Set(firm_rec, "UID", "7");
  const auto e = Expression::Compile("UPPER(firm->name) + STR(Firm->UID, 3) + STR(UID, 5)", schema);
  // The alias and its field names match regardless of case. Add supplies FIRM's row. Without that
  // row, NAME is ten blanks and STR(FIRM->UID, 3) is '  0', giving twelve blanks before the 0.
  EXPECT_EQ(Show(e->Evaluate(Records(DocRecord()).Add(firm_rec))), "'РОГА        7 1005'");
  // A joined table without a row: its fields read as blanks.
  EXPECT_EQ(Show(e->Evaluate(Records(DocRecord()))), "'            0 1005'");
  EXPECT_THROW(Expression::Compile("NOFIRM->NAME", schema), ExprError);
}

// = compares only up to the filter text's length, so UPPER('иванова') matches 'ИВАНОВ', while 'Ив'
// padded with blanks does not. LEFT keeps case, so 'ива' differs from 'Ива'.
TEST(ExprFilters, LocateStyleFilters) {
  const auto by_name_and_uid = Compile("UPPER(FNAME)='ИВАНОВ'.AND.UID=1005");
  const auto by_prefix = Compile("LEFT(FNAME,3)='Ива'");
  struct Row {
    const char* name;
    const char* uid;
    bool name_and_uid;
    bool prefix;
  } rows[] = {
      {"Иванов Пётр", "1005", true, true}, {"иванова", "1005", true, false},  // the filter's text is a
                                                                              // prefix; LEFT keeps case
      {"Иванов", "1006", false, true},     {"Петров", "1005", false, false}, {"Ив", "1005", false, false},
  };
  for (const Row& r : rows) {
    std::string rec = DocRecord();
    Doc().Set(rec, "FNAME", r.name);
    Doc().Set(rec, "UID", r.uid);
    EXPECT_EQ(by_name_and_uid->EvaluateBool(Records(rec)), r.name_and_uid) << r.name << " " << r.uid;
    EXPECT_EQ(by_prefix->EvaluateBool(Records(rec)), r.prefix) << r.name;
  }
}

TEST(ExprFilters, AQuoteInsideATextIsJoinedFromThreeLiterals) {
  const auto e = Compile("FNAME='O'+\"'\"+'Brien'");
  std::string rec = DocRecord();
  Doc().Set(rec, "FNAME", "O'Brien");
  EXPECT_TRUE(e->EvaluateBool(Records(rec)));
  Doc().Set(rec, "FNAME", "OBrien");
  EXPECT_FALSE(e->EvaluateBool(Records(rec)));
}

TEST(ExprFilters, EvaluateBoolRefusesOtherTypes) {
  EXPECT_THROW(Compile("UID")->EvaluateBool(Records(DocRecord())), ExprError);
}

// Positions count characters from 1, not bytes. In "'Иван' + 5" the + is character 8, though it is
// byte 12 in UTF-8. Argument type errors point at the argument, and count errors point at the
// function name.
TEST(ExprErrors, CompileErrorsNameThePositionInCharacters) {
  struct ErrorCase {
    const char* source;
    int position;
    const char* message;
  } cases[] = {
      {"Upper(5)", 7, "аргумент 1 функции UPPER должен иметь тип «строка», а не «число»"},
      {"UID + 'a'", 5, "операция «+» неприменима к операндам типов «число» и «строка»"},
      {"FNAME = 1", 7, "операция «=» неприменима"},
      {"FSELF < .T.", 7, "операция «<» неприменима"},
      {"'Иван' + 5", 8, "операция «+» неприменима"},
      {"NOSUCH", 1, "неизвестное поле «NOSUCH»"},
      {"UID + B->X", 7, "неизвестное поле «B->X»"},
      {"FOO(1)", 1, "неизвестная функция «FOO»"},
      {"STR()", 1, "функция STR принимает от 1 до 3 аргументов"},
      {"UPPER('a', 'b')", 1, "функция UPPER принимает 1 аргумент"},
      {"LEFT(FNAME)", 1, "функция LEFT принимает 2 аргумента"},
      {"DATE(1)", 1, "функция DATE не принимает аргументов"},
      {"IIF(.T., 1, 'a')", 13, "у IIF обе ветви должны быть одного типа"},
      {"MAX(.T., .F.)", 10, "оба аргумента должны быть одного типа"},
      {"UID = 'abc", 7, "не закрыта кавычка"},
      {"(1 + 2", 7, "ожидается «)», а найдено конец выражения"},
      {"UPPER('a'", 10, "ожидается «,» или «)»"},
      {"1 2", 3, "лишний текст"},
      {"UID = 1 = 2", 9, "лишний текст"},
      {".NOT. 5", 1, "отрицание применимо только к логическому значению"},
      {"-'a'", 1, "знак «-» применим только к числу"},
      {"FNAME = '日本'", 10, "символ «日» нельзя записать в кодировке Windows-1251"},
      {"FNAME @ 1", 7, "недопустимый символ «@»"},
      {"UID = ж", 7, "недопустимый символ «ж»"},
      {"FSELF .X. FSELF", 7, "неизвестная операция «.X.»"},
      {"UID +", 6, "ожидается значение, а найдено конец выражения"},
      {"A->", 4, "после «->» ожидается имя поля"},
      {"", 1, "ожидается значение"},
      {"REPLICATE('ab', 40000)", 1, "строка длиннее 65535 символов"},
  };
  for (const ErrorCase& c : cases) {
    try {
      Compile(c.source);
      ADD_FAILURE() << "compiled: " << c.source;
    } catch (const ExprError& e) {
      const std::string what = e.what();
      EXPECT_EQ(e.position(), c.position) << c.source << ": " << what;
      const std::string head = "Ошибка в выражении \"" + std::string(c.source) + "\" в позиции " +
                               std::to_string(c.position) + ": ";
      // rfind(head, 0) == 0 is a starts-with test on the fixed message head.
      EXPECT_EQ(what.rfind(head, 0), 0u) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
}

TEST(ExprErrors, FieldsThatCannotBeRead) {
  // A general field has no readable value and is refused at compile time, as is a character field
  // of width 0.
  EXPECT_THROW(Compile("FLAGS"), ExprError);  // a general field
  const Layout broken({{"X", 'C', 0}});
  EXPECT_THROW(Expression::Compile("X", Schema(broken)), ExprError);
}

TEST(ExprErrors, DeepNestingIsRefusedNotOverflowed) {
  const std::string deep = std::string(150, '(') + "1" + std::string(150, ')');
  EXPECT_THROW(Compile(deep), ExprError);
  // A long chain of operators is a deep tree too (constants would fold).
  std::string chain = "UID";
  for (int i = 0; i < 600; ++i) chain += "+1";
  EXPECT_THROW(Compile(chain), ExprError);
  std::string fine = "UID";
  for (int i = 0; i < 100; ++i) fine += "+1";
  EXPECT_EQ(Eval(fine), "1105");
}

TEST(ExprErrors, RunTimeFaultsAreExprErrors) {
  // The length depends on the record, so the fault can only surface at evaluation: 50 characters
  // times 10050 is 502,500, over 65,535.
  const auto e = Compile("REPLICATE(FNAME, UID * 10)");
  try {
    e->Evaluate(Records(DocRecord()));
    ADD_FAILURE() << "evaluated";
  } catch (const ExprError& err) {
    EXPECT_NE(std::string(err.what()).find("строка длиннее 65535 символов"), std::string::npos);
  }
}

TEST(ExprErrors, DamagedRecordsNeverFail) {
  // Every kind of field over every byte value.
  const auto e = Compile(
      "STR(UID, 10) + UPPER(FNAME) + DTOS(FDATE) + DTOC(BLANKD) + IIF(FSELF, 'T', 'F') + "
      "STR(PRICE, 19, 6) + STR(RATE) + STR(FCOMPLEX) + STR(OLDMEMO) + STR(BINID) + "
      "DESCEND(SHRTNAME) + STR(YEAR(FDATE)) + STR(FDATE - BLANKD)");
  std::string rec = DocRecord();
  // Each round overwrites every byte, the deletion flag included. EvaluateKey also gets prefixes
  // of 0 up to the record size minus one bytes, so damaged and short records are both covered.
  uint32_t seed = 1;
  for (int round = 0; round < 500; ++round) {
    for (char& c : rec) {
      seed = seed * 1664525 + 1013904223;
      c = static_cast<char>(seed >> 24);
    }
    EXPECT_NO_THROW(e->Evaluate(Records(rec)));
    EXPECT_NO_THROW(e->EvaluateKey(Records(rec.substr(0, round % rec.size()))));
  }
}

}  // namespace
}  // namespace ks::engine
