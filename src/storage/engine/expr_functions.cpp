#include "storage/engine/expr_functions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "base/clock.h"
#include "base/date.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "base/rucase.h"
#include "storage/engine/expr_fields.h"
#include "storage/engine/expr_operators.h"

namespace ks::engine::expr {
namespace {

// ---------------------------------------------------------------------------
// The call node: one evaluation function per result type, chosen by the
// function's builder.

class Call;
using TextFn = void (*)(const Call&, const EvalContext&, std::string&);
using NumberFn = double (*)(const Call&, const EvalContext&);
using DateFn = int (*)(const Call&, const EvalContext&);
using LogicalFn = bool (*)(const Call&, const EvalContext&);

struct Impl {
  TextFn text = nullptr;
  NumberFn number = nullptr;
  DateFn date = nullptr;
  LogicalFn logical = nullptr;
};

class Call final : public Node {
 public:
  Call(ExprType type, int width, size_t pos, std::vector<NodePtr> args, Impl impl, bool pure)
      : Node(type, width, pos), impl_(impl), pure_(pure) {
    SetArgs(std::move(args));
  }
  void AppendText(const EvalContext& ctx, std::string& out) const override { impl_.text(*this, ctx, out); }
  double Number(const EvalContext& ctx) const override { return impl_.number(*this, ctx); }
  int Date(const EvalContext& ctx) const override { return impl_.date(*this, ctx); }
  bool Logical(const EvalContext& ctx) const override { return impl_.logical(*this, ctx); }
  bool Pure() const override { return pure_; }

  // Texts of arguments that are read, not passed on.
  std::string_view View(const EvalContext& ctx, size_t i) const { return arg(i).TextView(ctx, scratch_[i]); }
  bool Has(size_t i) const { return args().size() > i; }

 private:
  Impl impl_;
  bool pure_;
  mutable std::array<std::string, 2> scratch_;
};

// What a builder gets: the checked arguments and where the call stands.
struct Site {
  std::string_view name;
  size_t pos;
  std::vector<NodePtr> args;
};

NodePtr Text(Site& s, int width, TextFn fn, bool pure = true) {
  Impl impl;
  impl.text = fn;
  return std::make_unique<Call>(ExprType::Character, std::clamp(width, 0, kMaxText), s.pos, std::move(s.args),
                                impl, pure);
}
NodePtr Num(Site& s, NumberFn fn, bool pure = true) {
  Impl impl;
  impl.number = fn;
  return std::make_unique<Call>(ExprType::Numeric, 0, s.pos, std::move(s.args), impl, pure);
}
NodePtr Day(Site& s, DateFn fn, bool pure = true) {
  Impl impl;
  impl.date = fn;
  return std::make_unique<Call>(ExprType::Date, 8, s.pos, std::move(s.args), impl, pure);
}
NodePtr Bool(Site& s, LogicalFn fn, bool pure = true) {
  Impl impl;
  impl.logical = fn;
  return std::make_unique<Call>(ExprType::Logical, 1, s.pos, std::move(s.args), impl, pure);
}

// ---------------------------------------------------------------------------
// Helpers.

// A count or length from a number: whole, 0..kMaxText (NaN counts as 0).
int Length(double v) {
  if (!(v > 0)) return 0;
  return v >= kMaxText ? kMaxText : static_cast<int>(v);
}

// The value of a constant argument.
std::optional<double> Constant(const NodePtr& n) {
  if (!n->IsLiteral()) return std::nullopt;
  return static_cast<const Literal&>(*n).number();
}

const std::array<uint8_t, 256>& CaseTable(bool upper) {
  static const auto tables = [] {
    std::array<std::array<uint8_t, 256>, 2> t{};
    for (int b = 0; b < 256; ++b) {
      t[0][b] = LowerCp1251(static_cast<uint8_t>(b));
      t[1][b] = UpperCp1251(static_cast<uint8_t>(b));
    }
    return t;
  }();
  return tables[upper ? 1 : 0];
}

// Maps the bytes of out from start through the table (on raw pointers:
// stores through a std::string would make the compiler reload its size).
void MapTail(std::string& out, size_t start, const std::array<uint8_t, 256>& table) {
  char* p = out.data() + start;
  char* const end = out.data() + out.size();
  const uint8_t* t = table.data();
  for (; p < end; ++p) *p = static_cast<char>(t[static_cast<uint8_t>(*p)]);
}

void TrimTailRight(std::string& out, size_t start) {
  size_t end = out.size();
  while (end > start && out[end - 1] == ' ') --end;
  out.resize(end);
}

void TrimTailLeft(std::string& out, size_t start) {
  size_t first = start;
  while (first < out.size() && out[first] == ' ') ++first;
  out.erase(start, first - start);
}

void AppendDigits(std::string& out, int value, int digits) {
  char buf[8];
  for (int i = digits - 1; i >= 0; --i) {
    buf[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(buf, static_cast<size_t>(digits));
}

bool IsBlankText(std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// ---------------------------------------------------------------------------
// Text functions.

int StrWidthArg(double w) { return Length(w); }
int StrDecimalsArg(double d) { return std::min(Length(d), 18); }

NodePtr BuildStr(Site& s) {
  int width = 10;
  if (s.args.size() > 1) width = Constant(s.args[1]) ? StrWidthArg(*Constant(s.args[1])) : 10;
  return Text(s, width, [](const Call& c, const EvalContext& ctx, std::string& out) {
    const double v = c.arg(0).Number(ctx);
    const int w = c.Has(1) ? StrWidthArg(c.arg(1).Number(ctx)) : 10;
    const int d = c.Has(2) ? StrDecimalsArg(c.arg(2).Number(ctx)) : 0;
    AppendStr(out, v, w, d);
  });
}

NodePtr BuildCase(Site& s, bool upper) {
  const int width = s.args[0]->width();
  if (upper)
    return Text(s, width, [](const Call& c, const EvalContext& ctx, std::string& out) {
      const size_t start = out.size();
      c.arg(0).AppendText(ctx, out);
      MapTail(out, start, CaseTable(true));
    });
  return Text(s, width, [](const Call& c, const EvalContext& ctx, std::string& out) {
    const size_t start = out.size();
    c.arg(0).AppendText(ctx, out);
    MapTail(out, start, CaseTable(false));
  });
}

// The width of a part of the argument whose length is argument `i`.
int PartWidth(const Site& s, size_t i) {
  const int whole = s.args[0]->width();
  const auto n = Constant(s.args[i]);
  return n ? std::min(Length(*n), whole) : whole;
}

NodePtr BuildLeft(Site& s) {
  return Text(s, PartWidth(s, 1), [](const Call& c, const EvalContext& ctx, std::string& out) {
    const size_t start = out.size();
    c.arg(0).AppendText(ctx, out);
    const auto n = static_cast<size_t>(Length(c.arg(1).Number(ctx)));
    if (out.size() - start > n) out.resize(start + n);
  });
}

NodePtr BuildRight(Site& s) {
  return Text(s, PartWidth(s, 1), [](const Call& c, const EvalContext& ctx, std::string& out) {
    const size_t start = out.size();
    c.arg(0).AppendText(ctx, out);
    const auto n = static_cast<size_t>(Length(c.arg(1).Number(ctx)));
    const size_t len = out.size() - start;
    if (len > n) out.erase(start, len - n);
  });
}

NodePtr BuildSubstr(Site& s) {
  // What is left from a constant start, at most a constant length.
  int width = s.args[0]->width();
  if (const auto from = Constant(s.args[1])) width = std::max(0, width - std::max(Length(*from), 1) + 1);
  if (s.args.size() > 2)
    if (const auto len = Constant(s.args[2])) width = std::min(width, Length(*len));
  return Text(s, width, [](const Call& c, const EvalContext& ctx, std::string& out) {
    const size_t start = out.size();
    c.arg(0).AppendText(ctx, out);
    const size_t len = out.size() - start;
    // Start counts from 1; below 1 counts as 1.
    const size_t from = std::min(static_cast<size_t>(std::max(Length(c.arg(1).Number(ctx)), 1) - 1), len);
    size_t count = len - from;
    if (c.Has(2)) count = std::min(count, static_cast<size_t>(Length(c.arg(2).Number(ctx))));
    out.resize(start + from + count);
    out.erase(start, from);
  });
}

NodePtr BuildTrim(Site& s, bool left, bool right) {
  const int width = s.args[0]->width();
  if (left && right)
    return Text(s, width, [](const Call& c, const EvalContext& ctx, std::string& out) {
      const size_t start = out.size();
      c.arg(0).AppendText(ctx, out);
      TrimTailRight(out, start);
      TrimTailLeft(out, start);
    });
  if (left)
    return Text(s, width, [](const Call& c, const EvalContext& ctx, std::string& out) {
      const size_t start = out.size();
      c.arg(0).AppendText(ctx, out);
      TrimTailLeft(out, start);
    });
  return Text(s, width, [](const Call& c, const EvalContext& ctx, std::string& out) {
    const size_t start = out.size();
    c.arg(0).AppendText(ctx, out);
    TrimTailRight(out, start);
  });
}

NodePtr BuildSpace(Site& s) {
  const auto n = Constant(s.args[0]);
  return Text(s, n ? Length(*n) : 0, [](const Call& c, const EvalContext& ctx, std::string& out) {
    out.append(static_cast<size_t>(Length(c.arg(0).Number(ctx))), ' ');
    CheckTextLength(out, c.pos());
  });
}

NodePtr BuildReplicate(Site& s) {
  const auto n = Constant(s.args[1]);
  const int64_t width = n ? int64_t{s.args[0]->width()} * Length(*n) : 0;
  return Text(s, static_cast<int>(std::min<int64_t>(width, kMaxText)),
              [](const Call& c, const EvalContext& ctx, std::string& out) {
                const std::string_view unit = c.View(ctx, 0);
                const auto times = static_cast<size_t>(Length(c.arg(1).Number(ctx)));
                if (unit.empty() || times == 0) return;
                if (unit.size() * times > static_cast<size_t>(kMaxText))
                  Fail(c.pos(), "строка длиннее " + std::to_string(kMaxText) + " символов");
                for (size_t i = 0; i < times; ++i) out += unit;
              });
}

NodePtr BuildDtos(Site& s) {
  return Text(s, 8, [](const Call& c, const EvalContext& ctx, std::string& out) {
    const int d = c.arg(0).Date(ctx);
    if (d == kNullDate) {
      out.append(8, ' ');
      return;
    }
    const YMD ymd = DecodeDate(d);
    AppendDigits(out, ymd.year, 4);
    AppendDigits(out, ymd.month, 2);
    AppendDigits(out, ymd.day, 2);
  });
}

NodePtr BuildDtoc(Site& s) {
  return Text(s, 10, [](const Call& c, const EvalContext& ctx, std::string& out) {
    const int d = c.arg(0).Date(ctx);
    if (d == kNullDate) {
      out.append("  /  /    ");
      return;
    }
    const YMD ymd = DecodeDate(d);
    AppendDigits(out, ymd.day, 2);
    out += '/';
    AppendDigits(out, ymd.month, 2);
    out += '/';
    AppendDigits(out, ymd.year, 4);
  });
}

// ---------------------------------------------------------------------------
// Dates.

NodePtr BuildCtod(Site& s) {
  return Day(s, [](const Call& c, const EvalContext& ctx) {
    std::string_view text = c.View(ctx, 0);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty() || text.size() > 10) return kNullDate;
    char dotted[10];
    std::replace_copy(text.begin(), text.end(), dotted, '/', '.');
    return ParseDMY(std::string_view(dotted, text.size())).value_or(kNullDate);
  });
}

NodePtr BuildStod(Site& s) {
  return Day(s, [](const Call& c, const EvalContext& ctx) { return ReadYmdDate(c.View(ctx, 0)); });
}

NodePtr BuildToday(Site& s) {
  return Day(
      s, [](const Call&, const EvalContext&) { return Today(); }, false);
}

// YEAR, MONTH, DAY: 0 for a null date.
template <int YMD::*part>
NodePtr BuildDatePart(Site& s) {
  return Num(s, [](const Call& c, const EvalContext& ctx) {
    const int d = c.arg(0).Date(ctx);
    return d == kNullDate ? 0.0 : static_cast<double>(DecodeDate(d).*part);
  });
}

// ---------------------------------------------------------------------------
// Numbers.

// VAL: blanks, a sign, digits with at most one point; the rest is ignored.
double LeadingNumber(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  const size_t sign_at = i;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  const size_t digits_at = i;
  bool point = false, digits = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      digits = true;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  double v = 0;
  std::from_chars(s.data() + digits_at, s.data() + i, v);
  return sign_at < digits_at && s[sign_at] == '-' ? -v : v;
}

NodePtr BuildVal(Site& s) {
  return Num(s, [](const Call& c, const EvalContext& ctx) { return LeadingNumber(c.View(ctx, 0)); });
}

NodePtr BuildLen(Site& s) {
  return Num(
      s, [](const Call& c, const EvalContext& ctx) { return static_cast<double>(c.View(ctx, 0).size()); });
}

NodePtr BuildAt(Site& s) {
  return Num(s, [](const Call& c, const EvalContext& ctx) {
    const std::string_view needle = c.View(ctx, 0), hay = c.View(ctx, 1);
    if (needle.empty()) return 0.0;
    const size_t at = hay.find(needle);
    return at == std::string_view::npos ? 0.0 : static_cast<double>(at + 1);
  });
}

NodePtr BuildAbs(Site& s) {
  return Num(s, [](const Call& c, const EvalContext& ctx) { return std::fabs(c.arg(0).Number(ctx)); });
}

NodePtr BuildInt(Site& s) {
  return Num(s, [](const Call& c, const EvalContext& ctx) { return std::trunc(c.arg(0).Number(ctx)); });
}

NodePtr BuildRound(Site& s) {
  return Num(s, [](const Call& c, const EvalContext& ctx) {
    const double places = c.arg(1).Number(ctx);
    const int d = std::isnan(places) ? 0 : static_cast<int>(std::clamp(places, -20.0, 20.0));
    return RoundHalfUp(c.arg(0).Number(ctx), d);
  });
}

NodePtr BuildRecno(Site& s) {
  return Num(
      s, [](const Call&, const EvalContext& ctx) { return static_cast<double>(ctx.record->RecNo(0)); },
      false);
}

// ---------------------------------------------------------------------------
// Logical results.

NodePtr BuildDeleted(Site& s) {
  return Bool(
      s,
      [](const Call&, const EvalContext& ctx) {
        const std::string_view rec = ctx.record->Record(0);
        return !rec.empty() && rec[0] == '*';
      },
      false);
}

NodePtr BuildEmpty(Site& s) {
  switch (s.args[0]->type()) {
    case ExprType::Character:
      return Bool(s, [](const Call& c, const EvalContext& ctx) { return IsBlankText(c.View(ctx, 0)); });
    case ExprType::Numeric:
      return Bool(s, [](const Call& c, const EvalContext& ctx) { return c.arg(0).Number(ctx) == 0; });
    case ExprType::Date:
      return Bool(s, [](const Call& c, const EvalContext& ctx) { return c.arg(0).Date(ctx) == kNullDate; });
    case ExprType::Logical:
      return Bool(s, [](const Call& c, const EvalContext& ctx) { return !c.arg(0).Logical(ctx); });
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Functions of any type.

NodePtr BuildIif(Site& s) {
  const ExprType a = s.args[1]->type(), b = s.args[2]->type();
  if (a != b)
    Fail(s.args[2]->pos(), std::string("у IIF обе ветви должны быть одного типа, а здесь «") + TypeName(a) +
                               "» и «" + TypeName(b) + "»");
  switch (a) {
    case ExprType::Character:
      return Text(s, std::max(s.args[1]->width(), s.args[2]->width()),
                  [](const Call& c, const EvalContext& ctx, std::string& out) {
                    const size_t start = out.size();
                    c.arg(c.arg(0).Logical(ctx) ? 1 : 2).AppendText(ctx, out);
                    const size_t len = out.size() - start;
                    if (len < static_cast<size_t>(c.width())) out.append(c.width() - len, ' ');
                  });
    case ExprType::Numeric:
      return Num(s, [](const Call& c, const EvalContext& ctx) {
        return c.arg(c.arg(0).Logical(ctx) ? 1 : 2).Number(ctx);
      });
    case ExprType::Date:
      return Day(s, [](const Call& c, const EvalContext& ctx) {
        return c.arg(c.arg(0).Logical(ctx) ? 1 : 2).Date(ctx);
      });
    case ExprType::Logical:
      return Bool(s, [](const Call& c, const EvalContext& ctx) {
        return c.arg(c.arg(0).Logical(ctx) ? 1 : 2).Logical(ctx);
      });
  }
  return nullptr;
}

void Complement(std::string& out, size_t start) {
  char* p = out.data() + start;
  char* const end = out.data() + out.size();
  for (; p < end; ++p) *p = static_cast<char>(255 - static_cast<uint8_t>(*p));
}

NodePtr BuildDescend(Site& s) {
  switch (s.args[0]->type()) {
    case ExprType::Character:
      return Text(s, s.args[0]->width(), [](const Call& c, const EvalContext& ctx, std::string& out) {
        const size_t start = out.size();
        c.arg(0).AppendText(ctx, out);
        Complement(out, start);
      });
    case ExprType::Numeric:
      return Num(s, [](const Call& c, const EvalContext& ctx) { return -c.arg(0).Number(ctx); });
    case ExprType::Date:
      return Num(s, [](const Call& c, const EvalContext& ctx) {
        const int d = c.arg(0).Date(ctx);
        return d == kNullDate ? 0.0 : -static_cast<double>(JulianDay(d));
      });
    case ExprType::Logical:
      return Text(s, 1, [](const Call& c, const EvalContext& ctx, std::string& out) {
        out += static_cast<char>(255 - (c.arg(0).Logical(ctx) ? 'T' : 'F'));
      });
  }
  return nullptr;
}

NodePtr BuildMinMax(Site& s, bool max) {
  const ExprType a = s.args[0]->type(), b = s.args[1]->type();
  if (a != b || a == ExprType::Logical)
    Fail(s.args[1]->pos(), "у " + std::string(max ? "MAX" : "MIN") +
                               " оба аргумента должны быть одного типа: строки, числа или даты");
  // The first argument unless the second one wins.
  switch (a) {
    case ExprType::Character: {
      const int width = std::max(s.args[0]->width(), s.args[1]->width());
      if (max)
        return Text(s, width, [](const Call& c, const EvalContext& ctx, std::string& out) {
          const std::string_view first = c.View(ctx, 0), second = c.View(ctx, 1);
          out += TextCompare(second, first) > 0 ? second : first;
        });
      return Text(s, width, [](const Call& c, const EvalContext& ctx, std::string& out) {
        const std::string_view first = c.View(ctx, 0), second = c.View(ctx, 1);
        out += TextCompare(second, first) < 0 ? second : first;
      });
    }
    case ExprType::Numeric:
      if (max)
        return Num(s, [](const Call& c, const EvalContext& ctx) {
          return std::max(c.arg(0).Number(ctx), c.arg(1).Number(ctx));
        });
      return Num(s, [](const Call& c, const EvalContext& ctx) {
        return std::min(c.arg(0).Number(ctx), c.arg(1).Number(ctx));
      });
    default:
      if (max)
        return Day(s, [](const Call& c, const EvalContext& ctx) {
          return std::max(c.arg(0).Date(ctx), c.arg(1).Date(ctx));
        });
      return Day(s, [](const Call& c, const EvalContext& ctx) {
        return std::min(c.arg(0).Date(ctx), c.arg(1).Date(ctx));
      });
  }
}

// ---------------------------------------------------------------------------
// The table of functions.

struct Function {
  std::string_view name;
  // One letter per argument (C N D L, '?' for any type); the arguments
  // after '|' may be left out.
  std::string_view params;
  NodePtr (*build)(Site&);
};

const Function kFunctions[] = {
    {"STR", "N|NN", BuildStr},
    {"UPPER", "C", [](Site& s) { return BuildCase(s, true); }},
    {"LOWER", "C", [](Site& s) { return BuildCase(s, false); }},
    {"LEFT", "CN", BuildLeft},
    {"RIGHT", "CN", BuildRight},
    {"SUBSTR", "CN|N", BuildSubstr},
    {"TRIM", "C", [](Site& s) { return BuildTrim(s, false, true); }},
    {"RTRIM", "C", [](Site& s) { return BuildTrim(s, false, true); }},
    {"LTRIM", "C", [](Site& s) { return BuildTrim(s, true, false); }},
    {"ALLTRIM", "C", [](Site& s) { return BuildTrim(s, true, true); }},
    {"SPACE", "N", BuildSpace},
    {"REPLICATE", "CN", BuildReplicate},
    {"LEN", "C", BuildLen},
    {"AT", "CC", BuildAt},
    {"DTOS", "D", BuildDtos},
    {"DTOC", "D", BuildDtoc},
    {"CTOD", "C", BuildCtod},
    {"STOD", "C", BuildStod},
    {"DATE", "", BuildToday},
    {"YEAR", "D", BuildDatePart<&YMD::year>},
    {"MONTH", "D", BuildDatePart<&YMD::month>},
    {"DAY", "D", BuildDatePart<&YMD::day>},
    {"VAL", "C", BuildVal},
    {"ABS", "N", BuildAbs},
    {"INT", "N", BuildInt},
    {"ROUND", "NN", BuildRound},
    {"MAX", "??", [](Site& s) { return BuildMinMax(s, true); }},
    {"MIN", "??", [](Site& s) { return BuildMinMax(s, false); }},
    {"IIF", "L??", BuildIif},
    {"DESCEND", "?", BuildDescend},
    {"EMPTY", "?", BuildEmpty},
    {"DELETED", "", BuildDeleted},
    {"RECNO", "", BuildRecno},
};

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool StartsWithName(std::string_view full, std::string_view written) {
  if (written.size() > full.size()) return false;
  for (size_t i = 0; i < written.size(); ++i)
    if (UpperAscii(written[i]) != full[i]) return false;
  return true;
}

const Function& Find(std::string_view name, size_t pos) {
  std::string shown(name);
  std::transform(shown.begin(), shown.end(), shown.begin(), UpperAscii);
  for (const Function& f : kFunctions)
    if (f.name == shown) return f;
  const Function* found = nullptr;
  if (name.size() >= 4)
    for (const Function& f : kFunctions)
      if (StartsWithName(f.name, name)) {
        if (found) Fail(pos, "сокращение «" + shown + "» подходит к нескольким функциям");
        found = &f;
      }
  if (!found) Fail(pos, "неизвестная функция «" + shown + "»");
  return *found;
}

std::string ArgumentCount(size_t n) {
  const char* word = n == 1 ? "аргумент" : (n >= 2 && n <= 4 ? "аргумента" : "аргументов");
  return std::to_string(n) + " " + word;
}

void CheckArguments(const Function& f, const Site& s) {
  const size_t bar = f.params.find('|');
  const size_t required = bar == std::string_view::npos ? f.params.size() : bar;
  std::string types(f.params);
  if (bar != std::string_view::npos) types.erase(bar, 1);
  const size_t n = s.args.size();
  if (n < required || n > types.size()) {
    const std::string name(f.name);
    if (types.empty()) Fail(s.pos, "функция " + name + " не принимает аргументов");
    if (required == types.size()) Fail(s.pos, "функция " + name + " принимает " + ArgumentCount(required));
    Fail(s.pos, "функция " + name + " принимает от " + std::to_string(required) + " до " +
                    std::to_string(types.size()) + " аргументов");
  }
  static constexpr std::pair<char, ExprType> kLetters[] = {
      {'C', ExprType::Character}, {'N', ExprType::Numeric}, {'D', ExprType::Date}, {'L', ExprType::Logical}};
  for (size_t i = 0; i < n; ++i)
    for (const auto& [letter, type] : kLetters)
      if (types[i] == letter && s.args[i]->type() != type)
        Fail(s.args[i]->pos(), "аргумент " + std::to_string(i + 1) + " функции " + std::string(f.name) +
                                   " должен иметь тип «" + TypeName(type) + "», а не «" +
                                   TypeName(s.args[i]->type()) + "»");
}

}  // namespace

NodePtr MakeCall(std::string_view name, std::vector<NodePtr> args, size_t pos) {
  const Function& f = Find(name, pos);
  Site site{f.name, pos, std::move(args)};
  CheckArguments(f, site);
  return Fold(f.build(site));
}

void AppendStr(std::string& out, double value, int width, int decimals) {
  // Whole numbers without decimals are the common key part (Str(UID, 10)):
  // written directly, with the same result as Str().
  if (decimals == 0 && std::fabs(value) < 1e15 && value == std::trunc(value)) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(value));
    const auto len = static_cast<size_t>(r.ptr - buf);
    if (len > static_cast<size_t>(width)) {
      out.append(static_cast<size_t>(width), '*');
      return;
    }
    out.append(static_cast<size_t>(width) - len, ' ');
    out.append(buf, len);
    return;
  }
  out += Str(value, width, decimals);
}

}  // namespace ks::engine::expr
