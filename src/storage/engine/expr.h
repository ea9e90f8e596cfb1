// xBase expressions for tags, filters, Locate and relation queries.
//
// An expression is compiled once against the fields it may name and then
// evaluated for records without re-parsing. Texts inside the engine are
// CP1251 bytes, as they stand in the records: field values, literals
// (converted from the UTF-8 source at compile time) and results. Keys are
// built from these bytes, so they order as CP1251 bytes.
//
// Grammar (case-insensitive keywords and names):
//   or      := and { ".OR." and }
//   and     := not { ".AND." not }
//   not     := ".NOT." not | "!" not | cmp
//   cmp     := sum [ ("=" | "==" | "<>" | "#" | "!=" | "<" | "<=" | ">" | ">=" | "$") sum ]
//   sum     := term { ("+" | "-") term }
//   term    := unary { ("*" | "/") unary }
//   unary   := ("-" | "+") unary | primary
//   primary := number | 'text' | "text" | .T. | .F. | .Y. | .N. | "(" or ")"
//            | name "(" [args] ")" | [alias "->"] field | ":" param
// A parameter (a colon and a name, written outside quotes) is a constant
// whose typed value the schema gives at compile time: it is never text
// pasted into the source, so a value cannot change what the expression does.
// A function name may be cut to its first four letters or more when that
// names one function only (SUBS, DESC, ALLT).
//
// Types are checked at compile time: every operator and function takes
// arguments of fixed types, and a mismatch is an ExprError naming the
// position (counted in characters from 1).
//
// Operators: "+" joins texts, adds numbers and adds days to a date; "-" on
// texts moves the trailing blanks of the left text to the end (xBase), on
// dates subtracts days or gives the days between two dates (a null date
// moved stays null, as does a date moved out of the years 1..9999; days
// from or to a null date are 0); "*" and "/"
// multiply and divide numbers (doubles; a division by zero gives an
// infinite value, which STR writes as asterisks). Text "=" compares up to
// the length of the right side (xBase, SET EXACT OFF); "==" compares
// exactly; "<" and ">" compare unsigned bytes with the shorter text padded
// with blanks; "<=" and ">=" are "<" or "=", ">" or "=". "$" tests whether
// the left text occurs in the right one (an empty left text never does).
// A null date compares below every date. Logical values compare only with
// "=", "==" and the "not equal" forms.
//
// Fields read from the raw record: C as its bytes; N and F leniently (an
// optional sign, digits and one point, everything else skipped; all blanks
// read as 0); I as a 4-byte little-endian integer; D as YYYYMMDD (blank or
// impossible = null date); L true for T t Y y; M as its memo block number
// (Numeric: 4-byte little-endian when the field is 4 wide, digits
// otherwise; 0 = no memo), since memo texts are not part of the record.
// Bytes past the end of a short record read as blanks.
//
// Functions:
//   STR(n[,w[,d]])  n rounded half away from zero in w (10) characters with
//                   d (0) decimals; asterisks when it does not fit
//   UPPER, LOWER    the project's CP1251 case table (Cyrillic included)
//   LEFT(s,n), RIGHT(s,n), SUBSTR(s,start[,len]), SPACE(n), REPLICATE(s,n)
//   TRIM, RTRIM, LTRIM, ALLTRIM (blanks only), LEN, AT(s,t) (0 = absent)
//   DTOS(d)  YYYYMMDD, eight blanks for a null date;  STOD(s) its inverse
//   DTOC(d)  DD/MM/CCYY ("  /  /    " for null);  CTOD(s) reads DD/MM/CCYY,
//            DD.MM.YYYY and two-digit years (below 50 = 20xx); else null
//   DATE()   today (base/clock.h); YEAR, MONTH, DAY (0 for a null date)
//   VAL(s)   the leading number of the text (blanks skipped); 0 when none
//   IIF(l,a,b)  a and b of one type; a Character result is padded to the
//               wider branch
//   DESCEND(x)  Character: every byte b becomes 255 - b; Numeric: -x;
//               Date: Numeric -(Julian day), 0 for null; Logical: the key
//               byte complemented. Ascending order of DESCEND(x) is
//               descending order of x.
//   DELETED(), RECNO() of the table itself (source 0); ABS, INT (toward
//   zero), ROUND(n,d), MAX(a,b), MIN(a,b); EMPTY(x) (blanks, 0, null date,
//   .F.).
//
// Widths (Character results): a field's width, a literal's length, sums of
// widths for "+" and "-", STR's width, LEFT/RIGHT/SUBSTR's constant length
// (at most the argument's width), SPACE's and REPLICATE's constant size,
// DTOS 8, DTOC 10, the wider IIF branch; functions that keep the text
// (UPPER, LOWER, the TRIMs, DESCEND) keep the argument's width. A length
// given by a non-constant argument counts as the argument text's width (or
// 10 for STR, 0 for SPACE and REPLICATE). Texts are limited to 65535 bytes.
//
// An Expression keeps scratch buffers between evaluations so that keys and
// filters evaluate without allocating; it is not for use from several
// threads at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"

namespace ks::engine {

enum class ExprType { Character, Numeric, Date, Logical };

// A field as the evaluator sees it: its bytes inside a raw record
// (offset counts the deletion flag at byte 0).
struct FieldRef {
  int source = 0;   // which record of the context (0 = the table itself)
  char type = 'C';  // C N F I D L M (see "Fields read from the raw record")
  int offset = 0;
  int width = 0;
  int decimals = 0;
};

// A value during evaluation. Dates are day serials (days since 30.12.1899;
// see base/date.h); a blank date is null.
struct ExprValue {
  ExprType type = ExprType::Logical;
  std::string text;         // Character: CP1251 bytes
  double number = 0;        // Numeric
  std::optional<int> date;  // Date
  bool logical = false;     // Logical
};

// Resolves the names an expression uses.
class IExprSchema {
 public:
  virtual ~IExprSchema() = default;
  // alias is empty for a bare field name. Names arrive as written; compare
  // them without case. Nothing when unknown.
  virtual std::optional<FieldRef> Resolve(std::string_view alias, std::string_view field) const = 0;
  // The value of the parameter `:name` (name as written, without the
  // colon). Nothing when the schema knows no such parameter or it has no
  // value: the compile then fails naming it.
  virtual std::optional<ExprValue> Parameter(std::string_view name) const;
};

// The records an expression is evaluated against.
class IExprRecord {
 public:
  virtual ~IExprRecord() = default;
  // The raw record of a source, deletion flag included.
  virtual std::string_view Record(int source) const = 0;
  virtual uint32_t RecNo(int source) const = 0;
};


// Compile errors carry the source text and the position (in characters
// from 1; 0 when the error has no position).
class ExprError : public Exception {
 public:
  explicit ExprError(const std::string& message, int position = 0)
      : Exception(message), position_(position) {}
  int position() const { return position_; }

 private:
  int position_;
};

class Expression {
 public:
  // Throws ExprError ("Ошибка в выражении "..." в позиции N: ...").
  static std::unique_ptr<Expression> Compile(std::string_view source_utf8, const IExprSchema& schema);
  virtual ~Expression() = default;

  const std::string& source() const;
  ExprType type() const;
  // For Character results: the fixed width xBase gives the result (STR's
  // width, LEFT's length, a field's width, sums of widths; TRIM keeps the
  // width of its argument). For Numeric: the width of a numeric field or 0.
  // Date 8, Logical 1.
  int width() const;

  // Throws ExprError for a run-time failure (a text longer than the limit).
  // A damaged record never fails: its bytes read as described above.
  ExprValue Evaluate(const IExprRecord& record) const;
  // Logical expressions only (ExprError otherwise).
  bool EvaluateBool(const IExprRecord& record) const;

  // The index key of the record:
  //   Character -> the text padded with blanks / cut to width() bytes
  //   Numeric   -> 8 bytes (NumericKey)
  //   Date      -> 8 bytes (NumericKey of the Julian day number; blank = 0)
  //   Logical   -> "T" or "F"
  std::string EvaluateKey(const IExprRecord& record) const;
  // The same into a buffer the caller keeps (no allocation once it has
  // grown): for writers that build the keys of every tag on each record.
  void EvaluateKey(const IExprRecord& record, std::string& key) const;
  int KeyLength() const;

 protected:
  Expression() = default;
};

inline constexpr int kMaxKeyLength = 240;
// The key length of a tag expression; throws ExprError when the key is
// empty or longer than kMaxKeyLength. The engine calls it when it creates a
// tag.
int CheckedKeyLength(const Expression& key);

// The sortable 8-byte form of a number: the IEEE double big-endian with the
// sign bit set for positive values and all bits inverted for negative ones.
// -0 gives the key of 0 and every NaN one key (after +infinity).
std::string NumericKey(double value);
void AppendNumericKey(double value, std::string& out);
// Throws ExprError when the key is not 8 bytes long.
double NumericFromKey(std::string_view key8);

// Julian day number of a day serial (xBase keeps dates that way in keys).
inline int64_t JulianDay(int serial) { return int64_t{serial} + 2415019; }

}  // namespace ks::engine
