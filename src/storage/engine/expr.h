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
//   unary   := ["-" | "+"] primary
//   primary := number | 'text' | "text" | .T. | .F. | "(" or ")"
//            | name "(" [args] ")" | [alias "->"] field
// "+" joins texts, adds numbers and adds days to a date; "-" on texts moves
// the trailing blanks of the left text to the end (xBase). Text "=" compares
// up to the length of the right side (xBase, SET EXACT OFF); "==" exactly.
//
// Functions: STR(n[,w[,d]]), UPPER, LOWER, LEFT, RIGHT, SUBSTR(s,start[,len]),
// TRIM, RTRIM, LTRIM, ALLTRIM, DTOS, DTOC (DD/MM/CCYY), CTOD, DATE(), VAL,
// IIF, DESCEND, DELETED(), RECNO(), LEN, SPACE, ABS, INT, ROUND, YEAR, MONTH,
// DAY, EMPTY.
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
  int source = 0;       // which record of the context (0 = the table itself)
  char type = 'C';      // C N F D L M (M reads as its 4-byte block pointer)
  int offset = 0;
  int width = 0;
  int decimals = 0;
};

// Resolves the names an expression uses.
class IExprSchema {
 public:
  virtual ~IExprSchema() = default;
  // alias is empty for a bare field name. Names arrive as written; compare
  // them without case. Nothing when unknown.
  virtual std::optional<FieldRef> Resolve(std::string_view alias, std::string_view field) const = 0;
};

// The records an expression is evaluated against.
class IExprRecord {
 public:
  virtual ~IExprRecord() = default;
  // The raw record of a source, deletion flag included.
  virtual std::string_view Record(int source) const = 0;
  virtual uint32_t RecNo(int source) const = 0;
};

// A value during evaluation. Dates are day serials (days since 30.12.1899;
// see base/date.h); a blank date is null.
struct ExprValue {
  ExprType type = ExprType::Logical;
  std::string text;             // Character: CP1251 bytes
  double number = 0;            // Numeric
  std::optional<int> date;      // Date
  bool logical = false;         // Logical
};

// Compile errors carry the source text and the position.
class ExprError : public Exception {
 public:
  using Exception::Exception;
};

class Expression {
 public:
  // Throws ExprError ("Ошибка в выражении ...: ..." with the position).
  static std::unique_ptr<Expression> Compile(std::string_view source_utf8, const IExprSchema& schema);
  virtual ~Expression() = default;

  const std::string& source() const;
  ExprType type() const;
  // For Character results: the fixed width xBase gives the result (STR's
  // width, LEFT's length, a field's width, sums of widths; TRIM keeps the
  // width of its argument). For Numeric: the width of a numeric field or 0.
  int width() const;

  // Throws ExprError for a run-time failure (for example a type mismatch
  // that could not be detected at compile time).
  ExprValue Evaluate(const IExprRecord& record) const;
  bool EvaluateBool(const IExprRecord& record) const;

  // The index key of the record:
  //   Character -> the text padded with blanks / cut to width() bytes
  //   Numeric   -> 8 bytes (NumericKey)
  //   Date      -> 8 bytes (NumericKey of the Julian day number; blank = 0)
  //   Logical   -> "T" or "F"
  std::string EvaluateKey(const IExprRecord& record) const;
  int KeyLength() const;

 protected:
  Expression() = default;
};

// The sortable 8-byte form of a number: the IEEE double big-endian with the
// sign bit set for positive values and all bits inverted for negative ones.
std::string NumericKey(double value);
double NumericFromKey(std::string_view key8);

// Julian day number of a day serial (xBase keeps dates that way in keys).
inline int64_t JulianDay(int serial) { return int64_t{serial} + 2415019; }

}  // namespace ks::engine
