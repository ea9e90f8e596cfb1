#include "storage/engine/expr_operators.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace ks::engine::expr {
namespace {

std::vector<NodePtr> Args(NodePtr a, NodePtr b) {
  std::vector<NodePtr> v;
  v.push_back(std::move(a));
  v.push_back(std::move(b));
  return v;
}

int SumWidth(const NodePtr& a, const NodePtr& b) { return std::min(a->width() + b->width(), kMaxText); }

// Text + text: the two texts one after the other.
class Concat final : public Node {
 public:
  Concat(NodePtr a, NodePtr b) : Node(ExprType::Character, SumWidth(a, b), a->pos()) {
    SetArgs(Args(std::move(a), std::move(b)));
  }
  void AppendText(const EvalContext& ctx, std::string& out) const override {
    arg(0).AppendText(ctx, out);
    arg(1).AppendText(ctx, out);
    CheckTextLength(out, pos());
  }
};

// Text - text: the trailing blanks of the left text go to the end.
class MoveBlanks final : public Node {
 public:
  MoveBlanks(NodePtr a, NodePtr b) : Node(ExprType::Character, SumWidth(a, b), a->pos()) {
    SetArgs(Args(std::move(a), std::move(b)));
  }
  void AppendText(const EvalContext& ctx, std::string& out) const override {
    const size_t start = out.size();
    arg(0).AppendText(ctx, out);
    size_t end = out.size();
    while (end > start && out[end - 1] == ' ') --end;
    const size_t blanks = out.size() - end;
    out.resize(end);
    arg(1).AppendText(ctx, out);
    out.append(blanks, ' ');
    CheckTextLength(out, pos());
  }
};

template <class Op>
class Arithmetic final : public Node {
 public:
  Arithmetic(NodePtr a, NodePtr b) : Node(ExprType::Numeric, 0, a->pos()) {
    SetArgs(Args(std::move(a), std::move(b)));
  }
  double Number(const EvalContext& ctx) const override {
    return Op{}(arg(0).Number(ctx), arg(1).Number(ctx));
  }
};

// A date moved by whole days; null stays null, and so does a result
// outside the years 1..9999.
int ShiftDate(int date, double days) {
  if (date == kNullDate || !std::isfinite(days)) return kNullDate;
  const double r = date + std::trunc(days);
  if (r < MinDate() || r > MaxDate()) return kNullDate;
  return static_cast<int>(r);
}

// date + n, n + date, date - n.
class DateShift final : public Node {
 public:
  DateShift(NodePtr a, NodePtr b, int sign)
      : Node(ExprType::Date, 8, a->pos()), date_first_(a->type() == ExprType::Date), sign_(sign) {
    SetArgs(Args(std::move(a), std::move(b)));
  }
  int Date(const EvalContext& ctx) const override {
    const Node& date = arg(date_first_ ? 0 : 1);
    const Node& days = arg(date_first_ ? 1 : 0);
    return ShiftDate(date.Date(ctx), sign_ * days.Number(ctx));
  }

 private:
  bool date_first_;
  int sign_;
};

// date - date: the days between them (0 when either is null).
class DateDiff final : public Node {
 public:
  DateDiff(NodePtr a, NodePtr b) : Node(ExprType::Numeric, 0, a->pos()) {
    SetArgs(Args(std::move(a), std::move(b)));
  }
  double Number(const EvalContext& ctx) const override {
    const int a = arg(0).Date(ctx), b = arg(1).Date(ctx);
    if (a == kNullDate || b == kNullDate) return 0;
    return static_cast<double>(a) - b;
  }
};

template <class T>
bool Ordered(BinaryOp op, T a, T b) {
  switch (op) {
    case BinaryOp::Eq:
    case BinaryOp::ExactEq: return a == b;
    case BinaryOp::Ne: return a != b;
    case BinaryOp::Lt: return a < b;
    case BinaryOp::Le: return a <= b;
    case BinaryOp::Gt: return a > b;
    case BinaryOp::Ge: return a >= b;
    default: return false;
  }
}

bool TextResult(BinaryOp op, std::string_view a, std::string_view b) {
  switch (op) {
    case BinaryOp::Eq: return TextEquals(a, b);
    case BinaryOp::ExactEq: return a == b;
    case BinaryOp::Ne: return !TextEquals(a, b);
    case BinaryOp::Lt: return TextCompare(a, b) < 0;
    case BinaryOp::Le: return TextCompare(a, b) < 0 || TextEquals(a, b);
    case BinaryOp::Gt: return TextCompare(a, b) > 0;
    case BinaryOp::Ge: return TextCompare(a, b) > 0 || TextEquals(a, b);
    default: return false;
  }
}

// Comparisons of two values of one type. A null date is kNullDate, below
// every date.
class Compare final : public Node {
 public:
  Compare(BinaryOp op, NodePtr a, NodePtr b) : Node(ExprType::Logical, 1, a->pos()), op_(op) {
    SetArgs(Args(std::move(a), std::move(b)));
  }
  bool Logical(const EvalContext& ctx) const override {
    switch (arg(0).type()) {
      case ExprType::Character:
        return TextResult(op_, arg(0).TextView(ctx, left_), arg(1).TextView(ctx, right_));
      case ExprType::Numeric: return Ordered(op_, arg(0).Number(ctx), arg(1).Number(ctx));
      case ExprType::Date: return Ordered(op_, arg(0).Date(ctx), arg(1).Date(ctx));
      case ExprType::Logical: return Ordered(op_, arg(0).Logical(ctx), arg(1).Logical(ctx));
    }
    return false;
  }

 private:
  BinaryOp op_;
  mutable std::string left_, right_;
};

class Contains final : public Node {
 public:
  Contains(NodePtr a, NodePtr b) : Node(ExprType::Logical, 1, a->pos()) {
    SetArgs(Args(std::move(a), std::move(b)));
  }
  bool Logical(const EvalContext& ctx) const override {
    const std::string_view needle = arg(0).TextView(ctx, left_);
    const std::string_view hay = arg(1).TextView(ctx, right_);
    return !needle.empty() && hay.find(needle) != std::string_view::npos;
  }

 private:
  mutable std::string left_, right_;
};

class AndOr final : public Node {
 public:
  AndOr(bool is_and, NodePtr a, NodePtr b) : Node(ExprType::Logical, 1, a->pos()), and_(is_and) {
    SetArgs(Args(std::move(a), std::move(b)));
  }
  bool Logical(const EvalContext& ctx) const override {
    const bool left = arg(0).Logical(ctx);
    if (left != and_) return left;  // decided by the left side
    return arg(1).Logical(ctx);
  }

 private:
  bool and_;
};

class Not final : public Node {
 public:
  Not(NodePtr a, size_t pos) : Node(ExprType::Logical, 1, pos) {
    std::vector<NodePtr> v;
    v.push_back(std::move(a));
    SetArgs(std::move(v));
  }
  bool Logical(const EvalContext& ctx) const override { return !arg(0).Logical(ctx); }
};

class Negate final : public Node {
 public:
  Negate(NodePtr a, size_t pos) : Node(ExprType::Numeric, 0, pos) {
    std::vector<NodePtr> v;
    v.push_back(std::move(a));
    SetArgs(std::move(v));
  }
  double Number(const EvalContext& ctx) const override { return -arg(0).Number(ctx); }
};

// The operators other than comparisons, by operand types.
using Maker = NodePtr (*)(NodePtr, NodePtr);
struct Rule {
  BinaryOp op;
  ExprType a, b;
  Maker make;
};

template <class T>
Maker Make() {
  return [](NodePtr a, NodePtr b) -> NodePtr { return std::make_unique<T>(std::move(a), std::move(b)); };
}

using C = ExprType;
const Rule kRules[] = {
    {BinaryOp::Add, C::Character, C::Character, Make<Concat>()},
    {BinaryOp::Add, C::Numeric, C::Numeric, Make<Arithmetic<std::plus<double>>>()},
    {BinaryOp::Add, C::Date, C::Numeric,
     [](NodePtr a, NodePtr b) -> NodePtr {
       return std::make_unique<DateShift>(std::move(a), std::move(b), 1);
     }},
    {BinaryOp::Add, C::Numeric, C::Date,
     [](NodePtr a, NodePtr b) -> NodePtr {
       return std::make_unique<DateShift>(std::move(a), std::move(b), 1);
     }},
    {BinaryOp::Sub, C::Character, C::Character, Make<MoveBlanks>()},
    {BinaryOp::Sub, C::Numeric, C::Numeric, Make<Arithmetic<std::minus<double>>>()},
    {BinaryOp::Sub, C::Date, C::Numeric,
     [](NodePtr a, NodePtr b) -> NodePtr {
       return std::make_unique<DateShift>(std::move(a), std::move(b), -1);
     }},
    {BinaryOp::Sub, C::Date, C::Date, Make<DateDiff>()},
    {BinaryOp::Mul, C::Numeric, C::Numeric, Make<Arithmetic<std::multiplies<double>>>()},
    {BinaryOp::Div, C::Numeric, C::Numeric, Make<Arithmetic<std::divides<double>>>()},
    {BinaryOp::Contains, C::Character, C::Character, Make<Contains>()},
    {BinaryOp::And, C::Logical, C::Logical,
     [](NodePtr a, NodePtr b) -> NodePtr {
       return std::make_unique<AndOr>(true, std::move(a), std::move(b));
     }},
    {BinaryOp::Or, C::Logical, C::Logical,
     [](NodePtr a, NodePtr b) -> NodePtr {
       return std::make_unique<AndOr>(false, std::move(a), std::move(b));
     }},
};

bool IsComparison(BinaryOp op) {
  switch (op) {
    case BinaryOp::Eq:
    case BinaryOp::ExactEq:
    case BinaryOp::Ne:
    case BinaryOp::Lt:
    case BinaryOp::Le:
    case BinaryOp::Gt:
    case BinaryOp::Ge: return true;
    default: return false;
  }
}

bool IsEquality(BinaryOp op) { return op == BinaryOp::Eq || op == BinaryOp::ExactEq || op == BinaryOp::Ne; }

}  // namespace

NodePtr MakeBinary(BinaryOp op, std::string_view spelling, NodePtr a, NodePtr b, size_t op_pos) {
  const ExprType ta = a->type(), tb = b->type();
  if (IsComparison(op) && ta == tb && (ta != ExprType::Logical || IsEquality(op)))
    return Fold(std::make_unique<Compare>(op, std::move(a), std::move(b)));
  for (const Rule& r : kRules)
    if (r.op == op && r.a == ta && r.b == tb) return Fold(r.make(std::move(a), std::move(b)));
  Fail(op_pos, "операция «" + std::string(spelling) + "» неприменима к операндам типов «" + TypeName(ta) +
                   "» и «" + TypeName(tb) + "»");
}

NodePtr MakeNot(NodePtr a, size_t op_pos) {
  if (a->type() != ExprType::Logical)
    Fail(op_pos, std::string("отрицание применимо только к логическому значению, а не к типу «") +
                     TypeName(a->type()) + "»");
  return Fold(std::make_unique<Not>(std::move(a), op_pos));
}

NodePtr MakeSign(bool negate, NodePtr a, size_t op_pos) {
  if (a->type() != ExprType::Numeric)
    Fail(op_pos, std::string("знак «") + (negate ? "-" : "+") + "» применим только к числу, а не к типу «" +
                     TypeName(a->type()) + "»");
  if (!negate) return a;
  return Fold(std::make_unique<Negate>(std::move(a), op_pos));
}

bool TextEquals(std::string_view a, std::string_view b) {
  if (a.size() >= b.size()) return a.substr(0, b.size()) == b;
  if (b.substr(0, a.size()) != a) return false;
  return b.find_first_not_of(' ', a.size()) == std::string_view::npos;
}

int TextCompare(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  // string_view compares as unsigned bytes (char_traits<char>::compare).
  if (const int c = a.substr(0, common).compare(b.substr(0, common)); c != 0) return c;
  // The rest of the longer text against blanks.
  const std::string_view rest = a.size() > b.size() ? a.substr(common) : b.substr(common);
  const int sign = a.size() > b.size() ? 1 : -1;
  for (const char ch : rest)
    if (ch != ' ') return static_cast<uint8_t>(ch) > uint8_t{' '} ? sign : -sign;
  return 0;
}

void CheckTextLength(const std::string& out, size_t pos) {
  if (out.size() > static_cast<size_t>(kMaxText))
    Fail(pos, "строка длиннее " + std::to_string(kMaxText) + " символов");
}

}  // namespace ks::engine::expr
