/*
 * Compiles expression text with expr::Parse into a node tree and evaluates it against a record, as
 * a typed value, a logical or an index key. Faults from the parser or from evaluation become
 * ExprError with the 1-based character position of the fault. Numeric and date keys are 8 bytes
 * whose byte order follows numeric order; NumericFromKey reverses that encoding.
 */
#include "storage/engine/expr.h"

#include <bit>
#include <cmath>
#include <limits>

#include "base/keytext.h"
#include "storage/engine/expr_node.h"
#include "storage/engine/expr_parser.h"

namespace ks::engine {
namespace {

using expr::EvalContext;
using expr::Fault;
using expr::kNullDate;

// The message of a fault: the source and the position in characters.
ExprError ToError(std::string_view source, const Fault& f) {
  // The fault position is a byte offset, clamped to the source and turned into a count of
  // characters. If a fault lies at byte 4 after two 2-byte letters, two characters precede it, so
  // the position is 3.
  const size_t bytes = std::min(f.pos, source.size());
  const int position = static_cast<int>(CharCount(source.substr(0, bytes))) + 1;
  return ExprError("Ошибка в выражении \"" + std::string(source) + "\" в позиции " +
                       std::to_string(position) + ": " + f.message,
                   position);
}

// Self static_casts every Expression to this class, so it relies on objects made by Compile.
class CompiledExpression final : public Expression {
 public:
  CompiledExpression(std::string source, expr::NodePtr root)
      : source_(std::move(source)), root_(std::move(root)) {}

  const std::string& Source() const { return source_; }
  const expr::Node& Root() const { return *root_; }

  // Runs an evaluation, turning a fault into ExprError.
  template <class F>
  auto Guarded(F&& f) const {
    // Returns what f returns; only Fault is translated, and other exceptions pass through
    // unchanged.
    try {
      return f();
    } catch (const Fault& fault) {
      throw ToError(source_, fault);
    }
  }

 private:
  std::string source_;
  expr::NodePtr root_;
};

const CompiledExpression& Self(const Expression* e) { return *static_cast<const CompiledExpression*>(e); }

}  // namespace

// The base returns no value for any name.
std::optional<ExprValue> IExprSchema::Parameter(std::string_view) const { return std::nullopt; }

std::unique_ptr<Expression> Expression::Compile(std::string_view source_utf8, const IExprSchema& schema) {
  try {
    return std::make_unique<CompiledExpression>(std::string(source_utf8), expr::Parse(source_utf8, schema));
  } catch (const Fault& fault) {
    throw ToError(source_utf8, fault);
  }
}

const std::string& Expression::source() const { return Self(this).Source(); }
ExprType Expression::type() const { return Self(this).Root().type(); }
int Expression::width() const { return Self(this).Root().width(); }

ExprValue Expression::Evaluate(const IExprRecord& record) const {
  const CompiledExpression& self = Self(this);
  const EvalContext ctx{&record};
  return self.Guarded([&] {
    const expr::Node& root = self.Root();
    ExprValue v;
    v.type = root.type();
    // Only the member for the root's type is filled; a null date leaves v.date as ExprValue's
    // default.
    switch (v.type) {
      case ExprType::Character: root.AppendText(ctx, v.text); break;
      case ExprType::Numeric: v.number = root.Number(ctx); break;
      case ExprType::Date:
        if (const int d = root.Date(ctx); d != kNullDate) v.date = d;
        break;
      case ExprType::Logical: v.logical = root.Logical(ctx); break;
    }
    return v;
  });
}

bool Expression::EvaluateBool(const IExprRecord& record) const {
  const CompiledExpression& self = Self(this);
  // Checked before any evaluation, so the error carries no position.
  if (self.Root().type() != ExprType::Logical)
    throw ExprError("Выражение \"" + self.Source() + "\" должно быть логическим, а его тип «" +
                    expr::TypeName(self.Root().type()) + "»");
  const EvalContext ctx{&record};
  return self.Guarded([&] { return self.Root().Logical(ctx); });
}

std::string Expression::EvaluateKey(const IExprRecord& record) const {
  std::string key;
  EvaluateKey(record, key);
  return key;
}

void Expression::EvaluateKey(const IExprRecord& record, std::string& key) const {
  const CompiledExpression& self = Self(this);
  const EvalContext ctx{&record};
  key.clear();
  self.Guarded([&] {
    const expr::Node& root = self.Root();
    switch (root.type()) {
      case ExprType::Character:
        root.AppendText(ctx, key);
        // Character keys are padded with spaces or cut to the node's width, so every key of one
        // expression has the length KeyLength reports.
        key.resize(static_cast<size_t>(root.width()), ' ');
        break;
      case ExprType::Numeric: AppendNumericKey(root.Number(ctx), key); break;
      case ExprType::Date: {
        const int d = root.Date(ctx);
        // A null date keys as 0.0; any other date keys as its Julian day.
        AppendNumericKey(d == kNullDate ? 0.0 : static_cast<double>(JulianDay(d)), key);
        break;
      }
      case ExprType::Logical: key += root.Logical(ctx) ? 'T' : 'F'; break;
    }
  });
}

// Matches the lengths EvaluateKey produces: the width, 8 or 1.
int Expression::KeyLength() const {
  switch (type()) {
    case ExprType::Character: return width();
    case ExprType::Numeric:
    case ExprType::Date: return 8;
    case ExprType::Logical: return 1;
  }
  return 0;
}

int CheckedKeyLength(const Expression& key) {
  const int length = key.KeyLength();
  if (length < 1)
    throw ExprError("Ошибка в выражении \"" + key.source() + "\": ключ индекса не может быть пустым");
  if (length > kMaxKeyLength)
    throw ExprError("Ошибка в выражении \"" + key.source() + "\": длина ключа индекса " +
                    std::to_string(length) + " больше " + std::to_string(kMaxKeyLength));
  return length;
}

void AppendNumericKey(double value, std::string& out) {
  // Both zeros give one key, and every NaN gives one bit pattern.
  if (value == 0) value = 0;  // -0 keys as 0
  if (std::isnan(value)) value = std::numeric_limits<double>::quiet_NaN();
  uint64_t bits = std::bit_cast<uint64_t>(value);
  // Non-negative values get the sign bit set; negative ones are fully inverted, so byte order
  // follows numeric order. 0 becomes 0x80…00, 1.0 becomes 0xBFF0…00 and −1.0 becomes 0x400F…FF, so
  // −1 < 0 < 1 compares bytewise.
  bits = (bits >> 63) ? ~bits : bits | (uint64_t{1} << 63);
  // The most significant byte comes first, so comparing keys byte by byte compares the numbers.
  for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>((bits >> shift) & 0xFF);
}

std::string NumericKey(double value) {
  std::string key;
  AppendNumericKey(value, key);
  return key;
}

double NumericFromKey(std::string_view key8) {
  if (key8.size() != 8)
    throw ExprError("Числовой ключ индекса должен занимать 8 байт, а занимает " +
                    std::to_string(key8.size()));
  uint64_t bits = 0;
  for (const char c : key8) bits = (bits << 8) | static_cast<uint8_t>(c);
  // A set top bit marks a non-negative value, so it is cleared; anything else was inverted and is
  // inverted back.
  bits = (bits >> 63) ? bits & ~(uint64_t{1} << 63) : ~bits;
  return std::bit_cast<double>(bits);
}

}  // namespace ks::engine
