#include "storage/engine/expr_fields.h"

#include <algorithm>
#include <charconv>

#include "base/date.h"
#include "base/numtext.h"

namespace ks::engine::expr {
namespace {

// The widest field a record can describe (FoxPro keeps wide character
// fields' width in two bytes).
constexpr int kMaxFieldWidth = 65535;

// The bytes of the field that the record holds (fewer than the width when
// the record is short, none when it is absent).
class Field : public Node {
 public:
  Field(ExprType type, int width, size_t pos, const FieldRef& ref) : Node(type, width, pos), ref_(ref) {}
  bool Pure() const override { return false; }

 protected:
  std::string_view Bytes(const EvalContext& ctx) const {
    const std::string_view rec = ctx.record->Record(ref_.source);
    const auto offset = static_cast<size_t>(ref_.offset);
    if (rec.size() <= offset) return {};
    return rec.substr(offset, static_cast<size_t>(ref_.width));
  }
  const FieldRef& ref() const { return ref_; }

 private:
  FieldRef ref_;
};

class CharField final : public Field {
 public:
  CharField(size_t pos, const FieldRef& ref) : Field(ExprType::Character, ref.width, pos, ref) {}
  void AppendText(const EvalContext& ctx, std::string& out) const override {
    const std::string_view b = Bytes(ctx);
    out += b;
    out.append(static_cast<size_t>(width()) - b.size(), ' ');
  }
  std::string_view TextView(const EvalContext& ctx, std::string& scratch) const override {
    const std::string_view b = Bytes(ctx);
    if (b.size() == static_cast<size_t>(width())) return b;
    return Node::TextView(ctx, scratch);
  }
};

class NumberField final : public Field {
 public:
  NumberField(size_t pos, const FieldRef& ref) : Field(ExprType::Numeric, ref.width, pos, ref) {}
  double Number(const EvalContext& ctx) const override { return ReadLenientNumber(Bytes(ctx)); }
};

uint32_t LittleEndian32(std::string_view b) {
  if (b.size() < 4) return 0;
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[i]);
  return v;
}

class IntegerField final : public Field {
 public:
  IntegerField(size_t pos, const FieldRef& ref) : Field(ExprType::Numeric, ref.width, pos, ref) {}
  double Number(const EvalContext& ctx) const override {
    return static_cast<int32_t>(LittleEndian32(Bytes(ctx)));
  }
};

// The memo's block number: binary in 4-byte fields, digits in older
// files; blanks (a record blanked as text) mean no memo.
class MemoField final : public Field {
 public:
  MemoField(size_t pos, const FieldRef& ref) : Field(ExprType::Numeric, ref.width, pos, ref) {}
  double Number(const EvalContext& ctx) const override {
    const std::string_view b = Bytes(ctx);
    if (ref().width != 4 || b.find_first_not_of(' ') == std::string_view::npos) return ReadLenientNumber(b);
    return LittleEndian32(b);
  }
};

class DateField final : public Field {
 public:
  DateField(size_t pos, const FieldRef& ref) : Field(ExprType::Date, 8, pos, ref) {}
  int Date(const EvalContext& ctx) const override { return ReadYmdDate(Bytes(ctx)); }
};

class LogicalField final : public Field {
 public:
  LogicalField(size_t pos, const FieldRef& ref) : Field(ExprType::Logical, 1, pos, ref) {}
  bool Logical(const EvalContext& ctx) const override {
    const std::string_view b = Bytes(ctx);
    if (b.empty()) return false;
    switch (b[0]) {
      case 'T':
      case 't':
      case 'Y':
      case 'y': return true;
      default: return false;
    }
  }
};

}  // namespace

NodePtr MakeField(const FieldRef& ref, std::string_view name, size_t pos) {
  const std::string shown(name);
  if (ref.offset < 1 || ref.width < 1 || ref.width > kMaxFieldWidth || ref.source < 0)
    Fail(pos, "поле «" + shown + "» описано неверно");
  switch (ref.type) {
    case 'C': return std::make_unique<CharField>(pos, ref);
    case 'N':
    case 'F': return std::make_unique<NumberField>(pos, ref);
    case 'I': return std::make_unique<IntegerField>(pos, ref);
    case 'M': return std::make_unique<MemoField>(pos, ref);
    case 'D': return std::make_unique<DateField>(pos, ref);
    case 'L': return std::make_unique<LogicalField>(pos, ref);
    default: break;
  }
  Fail(pos, "поле «" + shown + "» типа «" + std::string(1, ref.type) + "» нельзя использовать в выражении");
}

double ReadLenientNumber(std::string_view bytes) {
  // The same scan as LenientNumber. Up to 15 significant digits the value
  // is computed directly: a whole number below 2^53 divided by an exact
  // power of ten rounds correctly, so it equals what from_chars gives.
  // Longer numbers go through a buffer on the stack, and the rare field
  // with more characters than it holds goes the long way.
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  char clean[64];
  size_t n = 0;
  bool point = false, digits = false;
  uint64_t mantissa = 0;
  int significant = 0, fraction = 0;
  // Numbers stand right-aligned: skip the blanks in front at once.
  bytes.remove_prefix(std::min(bytes.find_first_not_of(' '), bytes.size()));
  for (const char c : bytes) {
    if (n == sizeof clean) return LenientNumber(bytes);
    if ((c == '-' || c == '+') && !digits && !point && n == 0) {
      clean[n++] = c;
    } else if (c >= '0' && c <= '9') {
      clean[n++] = c;
      digits = true;
      if (significant > 0 || c != '0') ++significant;
      mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
      if (point) ++fraction;
    } else if (c == '.' && !point) {
      clean[n++] = c;
      point = true;
    }
  }
  if (!digits) return 0.0;
  if (significant <= 15 && fraction <= 15) {
    const double v = static_cast<double>(mantissa) / kPowers[fraction];
    return clean[0] == '-' ? -v : v;
  }
  const char* b = clean;
  if (*b == '+') ++b;
  double out = 0;
  std::from_chars(b, clean + n, out);
  return out;
}

int ReadYmdDate(std::string_view b) {
  if (b.size() < 8) return kNullDate;
  int parts[3] = {0, 0, 0};
  static constexpr int kStarts[] = {0, 4, 6, 8};
  for (int p = 0; p < 3; ++p)
    for (int i = kStarts[p]; i < kStarts[p + 1]; ++i) {
      if (b[i] < '0' || b[i] > '9') return kNullDate;
      parts[p] = parts[p] * 10 + (b[i] - '0');
    }
  return TryEncodeDate(parts[0], parts[1], parts[2]).value_or(kNullDate);
}

}  // namespace ks::engine::expr
