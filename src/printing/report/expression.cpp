/*
 * Turns expression text into a tree of ExprNode and evaluates it: the Lexer cuts bytes into
 * tokens, the recursive-descent Parser builds nodes with one method per precedence level, and
 * EvaluateNode walks the tree, asking IEvalContext for names, functions and totals. Totals are
 * settled at parse time: the AggregateHook receives each SUM, COUNT, AVG, MIN or MAX and returns a
 * slot, which evaluation later passes to AggregateValue. Depth and node counts are capped while
 * parsing, because evaluation and destruction of the tree recurse. Arithmetic stays in 64-bit
 * integers until an operation overflows and then moves to double; texts join with "+" and compare
 * numerically when they read as numbers.
 */
#include "printing/report/expression.h"

#include <cmath>
#include <limits>

#include "base/numtext.h"
#include "base/rucase.h"

namespace ks::report {

// And, Or and Iif are kinds of their own rather than BinOp entries because they evaluate their
// later operands only when needed.
enum class NodeKind { Literal, Name, Negate, Not, Binary, And, Or, Iif, Call, Aggregate };
// Eq and the comparisons after it must stay last: EvaluateNode sends every op >= Eq to Compare and
// everything before it to arithmetic.
enum class BinOp { Add, Sub, Mul, Div, IntDiv, Mod, Eq, Ne, Lt, Gt, Le, Ge };

// kids own the subtrees; literal serves Literal nodes, name and upper serve Name, Call and
// Aggregate nodes, and op serves Binary nodes.
struct ExprNode {
  NodeKind kind = NodeKind::Literal;
  Value literal;
  std::string name, upper;  // names and calls
  BinOp op = BinOp::Add;
  std::vector<std::shared_ptr<const ExprNode>> kids;
  // Calls: the arguments as plain pointers and their source texts.
  std::vector<const ExprNode*> args;
  std::vector<std::string> arg_texts;
  int slot = -1;  // totals
};

namespace {

// Bounds the nesting counted by DepthGuard in ParseOr, ParseNot and ParseUnary, so deep
// parentheses or long prefix chains such as "- - - 1" fail with an error instead of exhausting the
// stack.
constexpr int kMaxDepth = 200;
// Operator chains build deep trees without deep parsing; evaluating and
// freeing them recurses, so the size of an expression is bounded too.
constexpr int kMaxNodes = 2000;

[[noreturn]] void Fail(const std::string& message) { throw Exception(message); }

// ---- Lexer ---------------------------------------------------------------

enum class Tok { End, Number, String, Name, LParen, RParen, Comma, Op };

// pos and end are byte offsets into the source; Parser::Unexpected quotes the text between them in
// its message.
struct Token {
  Tok type = Tok::End;
  std::string text;  // names, operators, the string's value
  Value number;
  size_t pos = 0;
  size_t end = 0;
};

// Every byte from 0x80 up counts as a letter, so UTF-8 Cyrillic names pass byte by byte without
// being decoded.
bool IsNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
// "." and "#" may continue a name but not start one, so MASTER.FSUM and PAGE# each lex as a single
// Name token.
bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '#'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  // Skips blanks, then picks the token kind from the first byte; at the end of the text it returns
  // an End token whose pos and end both equal the text size.
  Token Next() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    Token t;
    t.pos = pos_;
    if (pos_ >= text_.size()) {
      t.end = pos_;
      return t;
    }
    const unsigned char c = text_[pos_];
    if (IsDigit(c)) {
      ReadNumber(t);
    } else if (IsNameStart(c)) {
      const size_t start = pos_;
      while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
      t.type = Tok::Name;
      t.text = std::string(text_.substr(start, pos_ - start));
    } else if (c == '\'' || c == '"') {
      ReadString(t, static_cast<char>(c));
    } else {
      ReadSymbol(t);
    }
    t.end = pos_;
    return t;
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  // A "." counts as a decimal point only when a digit follows it, so "3." stops before the dot and
  // the dot then fails in ReadSymbol.
  void ReadNumber(Token& t) {
    const size_t start = pos_;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    bool fraction = false;
    if (pos_ + 1 < text_.size() && text_[pos_] == '.' && IsDigit(text_[pos_ + 1])) {
      fraction = true;
      ++pos_;
      while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    }
    const std::string_view digits = text_.substr(start, pos_ - start);
    // A letter straight after the digits, as in "12abc", is refused rather than lexed as a number
    // followed by a name.
    if (pos_ < text_.size() && IsNameStart(text_[pos_]))
      throw ExpressionError("Неверное число \"" + std::string(digits) + "\"", start);
    t.type = Tok::Number;
    // Digits with a fraction, or digits that ParseInt does not accept, are read as a double;
    // infinity is used when ParseFloat fails too.
    std::optional<int64_t> i = fraction ? std::nullopt : ParseInt(digits);
    if (i)
      t.number = Value(*i);
    else
      t.number = Value(ParseFloat(digits).value_or(std::numeric_limits<double>::infinity()));
  }

  // A doubled quote inside a string yields one quote, so 'it''s' reads as it's; the other quote
  // kind needs no doubling. When the text ends first, the error points at the opening quote.
  void ReadString(Token& t, char quote) {
    const size_t start = pos_++;
    std::string value;
    while (true) {
      if (pos_ >= text_.size()) throw ExpressionError("Незакрытая строка", start);
      const char ch = text_[pos_++];
      if (ch == quote) {
        if (pos_ < text_.size() && text_[pos_] == quote) {
          value += quote;
          ++pos_;
          continue;
        }
        break;
      }
      value += ch;
    }
    t.type = Tok::String;
    t.text = std::move(value);
  }

  void ReadSymbol(Token& t) {
    // Two-character operators are tried first so that "<=" does not lex as "<" followed by "=".
    static constexpr std::string_view kTwo[] = {"<>", "<=", ">="};
    for (std::string_view op : kTwo)
      if (text_.substr(pos_, 2) == op) {
        t.type = Tok::Op;
        t.text = std::string(op);
        pos_ += 2;
        return;
      }
    const char c = text_[pos_];
    switch (c) {
      case '(': t.type = Tok::LParen; break;
      case ')': t.type = Tok::RParen; break;
      case ',': t.type = Tok::Comma; break;
      case '+':
      case '-':
      case '*':
      case '/':
      case '=':
      case '<':
      case '>':
        t.type = Tok::Op;
        t.text = std::string(1, c);
        break;
      // Any other byte, such as ";" or "[", is reported at its own position.
      default: throw ExpressionError("Недопустимый символ \"" + std::string(1, c) + "\"", pos_);
    }
    ++pos_;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

// ---- Parser --------------------------------------------------------------

using NodePtr = std::shared_ptr<ExprNode>;

// Keywords such as AND, DIV or TRUE arrive as ordinary Name tokens; this tells them apart by their
// text.
bool IsWord(const Token& t, std::string_view word) { return t.type == Tok::Name && SameText(t.text, word); }

struct AggregateName {
  const char* name;
  AggregateKind kind;
};
constexpr AggregateName kAggregates[] = {{"SUM", AggregateKind::Sum},
                                         {"COUNT", AggregateKind::Count},
                                         {"AVG", AggregateKind::Avg},
                                         {"MIN", AggregateKind::Min},
                                         {"MAX", AggregateKind::Max}};

// tok_ always holds the next unconsumed token; the constructor reads the first one, so parsing can
// start at once.
class Parser {
 public:
  Parser(std::string_view text, const Expression::AggregateHook& hook)
      : text_(text), lexer_(text), hook_(hook) {
    Advance();
  }

  // Leftover tokens make the parse fail, e.g. the ")" in "1)", so a valid prefix followed by junk
  // is never accepted silently.
  NodePtr ParseAll() {
    NodePtr node = ParseOr();
    if (tok_.type != Tok::End) Unexpected();
    return node;
  }

 private:
  void Advance() { tok_ = lexer_.Next(); }

  // An End token has no source text to quote, so it gets a message of its own.
  [[noreturn]] void Unexpected() {
    if (tok_.type == Tok::End) throw ExpressionError("Неожиданный конец выражения", tok_.pos);
    throw ExpressionError("Неожиданное \"" + std::string(text_.substr(tok_.pos, tok_.end - tok_.pos)) + "\"",
                          tok_.pos);
  }

  void Expect(Tok type) {
    if (tok_.type != type) Unexpected();
    Advance();
  }

  // The destructor undoes the increment, so depth_ tracks only the calls still active on every
  // return path.
  struct DepthGuard {
    explicit DepthGuard(Parser& p) : p(p) {
      if (++p.depth_ > kMaxDepth) throw ExpressionError("Выражение слишком сложное", p.tok_.pos);
    }
    ~DepthGuard() { --p.depth_; }
    Parser& p;
  };

  // Every node is created here, so nodes_ counts the whole tree against kMaxNodes; a chain like
  // 1+1+1+... parses with shallow recursion yet yields a deep left-leaning tree.
  NodePtr Make(NodeKind kind) {
    if (++nodes_ > kMaxNodes) throw ExpressionError("Выражение слишком сложное", tok_.pos);
    auto n = std::make_shared<ExprNode>();
    n->kind = kind;
    return n;
  }
  // And and Or nodes pass BinOp::Add only to fill the argument; EvaluateNode ignores op for them.
  NodePtr MakeBinary(NodeKind kind, BinOp op, NodePtr a, NodePtr b) {
    NodePtr n = Make(kind);
    n->op = op;
    n->kids = {std::move(a), std::move(b)};
    return n;
  }

  // Loops instead of recursing to the right, so "a OR b OR c" builds ((a OR b) OR c); the And,
  // additive and multiplicative levels work the same way.
  NodePtr ParseOr() {
    DepthGuard guard(*this);
    NodePtr left = ParseAnd();
    while (IsWord(tok_, "OR")) {
      Advance();
      left = MakeBinary(NodeKind::Or, BinOp::Add, left, ParseAnd());
    }
    return left;
  }

  NodePtr ParseAnd() {
    NodePtr left = ParseNot();
    while (IsWord(tok_, "AND")) {
      Advance();
      left = MakeBinary(NodeKind::And, BinOp::Add, left, ParseNot());
    }
    return left;
  }

  // NOT binds looser than comparisons, so "NOT a = b" means NOT (a = b); repeated NOTs recurse and
  // count against the depth limit.
  NodePtr ParseNot() {
    DepthGuard guard(*this);
    if (IsWord(tok_, "NOT")) {
      Advance();
      NodePtr n = Make(NodeKind::Not);
      n->kids = {ParseNot()};
      return n;
    }
    return ParseComparison();
  }

  // Takes at most one comparison: in "a < b < c" parsing stops after "a < b", and ParseAll then
  // rejects the second "<".
  NodePtr ParseComparison() {
    NodePtr left = ParseAdditive();
    static constexpr std::pair<std::string_view, BinOp> kOps[] = {{"=", BinOp::Eq},  {"<>", BinOp::Ne},
                                                                  {"<", BinOp::Lt},  {">", BinOp::Gt},
                                                                  {"<=", BinOp::Le}, {">=", BinOp::Ge}};
    if (tok_.type == Tok::Op)
      for (const auto& [text, op] : kOps)
        if (tok_.text == text) {
          Advance();
          return MakeBinary(NodeKind::Binary, op, left, ParseAdditive());
        }
    return left;
  }

  NodePtr ParseAdditive() {
    NodePtr left = ParseMultiplicative();
    while (tok_.type == Tok::Op && (tok_.text == "+" || tok_.text == "-")) {
      const BinOp op = tok_.text == "+" ? BinOp::Add : BinOp::Sub;
      Advance();
      left = MakeBinary(NodeKind::Binary, op, left, ParseMultiplicative());
    }
    return left;
  }

  // DIV and MOD sit on the level of * and /, so "7 DIV 2 * 3" is (7 DIV 2) * 3 = 9.
  NodePtr ParseMultiplicative() {
    NodePtr left = ParseUnary();
    while (true) {
      BinOp op;
      if (tok_.type == Tok::Op && tok_.text == "*")
        op = BinOp::Mul;
      else if (tok_.type == Tok::Op && tok_.text == "/")
        op = BinOp::Div;
      else if (IsWord(tok_, "DIV"))
        op = BinOp::IntDiv;
      else if (IsWord(tok_, "MOD"))
        op = BinOp::Mod;
      else
        return left;
      Advance();
      left = MakeBinary(NodeKind::Binary, op, left, ParseUnary());
    }
  }

  // Unary plus adds no node, while "--5" gives two Negate nodes; unary minus binds tighter than
  // "*", so "-2*3" is (-2)*3.
  NodePtr ParseUnary() {
    DepthGuard guard(*this);
    if (tok_.type == Tok::Op && (tok_.text == "-" || tok_.text == "+")) {
      const bool negate = tok_.text == "-";
      Advance();
      NodePtr operand = ParseUnary();
      if (!negate) return operand;
      NodePtr n = Make(NodeKind::Negate);
      n->kids = {operand};
      return n;
    }
    return ParsePrimary();
  }

  NodePtr ParsePrimary() {
    switch (tok_.type) {
      case Tok::Number: {
        NodePtr n = Make(NodeKind::Literal);
        n->literal = tok_.number;
        Advance();
        return n;
      }
      case Tok::String: {
        NodePtr n = Make(NodeKind::Literal);
        n->literal = Value(tok_.text);
        Advance();
        return n;
      }
      case Tok::LParen: {
        Advance();
        NodePtr n = ParseOr();
        Expect(Tok::RParen);
        return n;
      }
      case Tok::Name: return ParseName();
      default: Unexpected();
    }
  }

  // A name followed by "(" is a call; otherwise it is TRUE, FALSE or a reference, and a reserved
  // word standing alone, as in "1 + AND", is an error.
  NodePtr ParseName() {
    const Token name = tok_;
    Advance();
    if (tok_.type != Tok::LParen) {
      for (const char* reserved : {"AND", "OR", "NOT", "DIV", "MOD"})
        if (SameText(name.text, reserved))
          throw ExpressionError("Неожиданное \"" + name.text + "\"", name.pos);
      NodePtr n = Make(NodeKind::Literal);
      if (SameText(name.text, "TRUE")) {
        n->literal = Value(true);
      } else if (SameText(name.text, "FALSE")) {
        n->literal = Value(false);
      } else {
        n->kind = NodeKind::Name;
        n->name = name.text;
        // upper is computed once here, so evaluation can look the name up without changing its
        // case every time.
        n->upper = RuUpper(name.text);
      }
      return n;
    }
    Advance();  // "("
    NodePtr call = Make(NodeKind::Call);
    call->name = name.text;
    call->upper = RuUpper(name.text);
    if (tok_.type != Tok::RParen) {
      while (true) {
        const size_t start = tok_.pos;
        call->kids.push_back(ParseOr());
        // The argument's text runs from its first token to the comma or ")" that ends it, and
        // trailing blanks are trimmed: in "F(x + 1 , y)" the first text is "x + 1".
        call->arg_texts.emplace_back(text_.substr(start, tok_.pos - start));
        while (!call->arg_texts.back().empty() &&
               (call->arg_texts.back().back() == ' ' || call->arg_texts.back().back() == '\t'))
          call->arg_texts.back().pop_back();
        // A comma directly before ")", as in F(a,), fails in ParseOr on the ")".
        if (tok_.type != Tok::Comma) break;
        Advance();
      }
    }
    Expect(Tok::RParen);
    // args point into kids, which the node owns, so the pointers stay valid for as long as the
    // tree exists.
    for (const auto& kid : call->kids) call->args.push_back(kid.get());

    // The arity is checked here because EvaluateNode indexes kids 0, 1 and 2 without checking.
    if (call->upper == "IIF") {
      if (call->kids.size() != 3) throw ExpressionError("IIF требует трех аргументов", name.pos);
      call->kind = NodeKind::Iif;
      return call;
    }
    for (const AggregateName& a : kAggregates)
      if (call->upper == a.name) return MakeAggregate(a.kind, *call, name.pos);
    return call;
  }

  // SUM(x [, band]), COUNT([band]): the band is a plain name.
  NodePtr MakeAggregate(AggregateKind kind, ExprNode& call, size_t pos) {
    // COUNT takes only the optional band, the others one value plus the optional band: SUM(x) has
    // n = 1, SUM(x, Band1) n = 2, COUNT(Band1) n = 1.
    const size_t value_args = kind == AggregateKind::Count ? 0 : 1;
    const size_t n = call.kids.size();
    if (n < value_args || n > value_args + 1)
      throw ExpressionError("Неверное число аргументов " + call.name, pos);
    // Checked after the arity, so a total with the wrong number of arguments reports the arity
    // even outside a template.
    if (!hook_) throw ExpressionError(call.name + " допустима только в шаблоне отчета", pos);
    Expression::Aggregate info{kind, nullptr, {}, {}};
    if (value_args) {
      info.argument = call.kids[0];
      info.argument_text = call.arg_texts[0];
    }
    if (n > value_args) {
      const ExprNode& band = *call.kids.back();
      // The band has to be a bare name, so it was parsed as a Name node; its text is passed on as
      // written.
      if (band.kind != NodeKind::Name)
        throw ExpressionError(call.name + ": последним аргументом должно быть имя полосы", pos);
      info.band = band.name;
    }
    NodePtr node = Make(NodeKind::Aggregate);
    node->name = call.name;
    // Only the value argument is kept as a kid, so Names() reaches the names inside SUM(x) but not
    // the band name.
    if (info.argument) node->kids = {info.argument};
    // The hook chooses the slot; evaluation never computes the total itself but asks
    // AggregateValue for that slot.
    node->slot = hook_(info);
    return node;
  }

  std::string_view text_;
  Lexer lexer_;
  // A reference, so the hook has to outlive the parser; Expression::Parse keeps both within one
  // call.
  const Expression::AggregateHook& hook_;
  Token tok_;
  int depth_ = 0;
  int nodes_ = 0;
};

// ---- Evaluation ----------------------------------------------------------

bool IsIntegral(const Value& v) {
  // Booleans and Null or empty values count as integral, so TRUE + 1 goes through the integer path
  // of Arithmetic.
  return v.type() == ValueType::Integer || v.type() == ValueType::Boolean || v.IsNullOrEmpty();
}

// Only Add, Sub and Mul reach here, and any op other than Add or Sub is handled as Mul. On
// overflow the operation is redone in double, so INT64_MAX + 1 gives a float near 9.22e18 instead
// of wrapping.
Value IntOrFloat(int64_t a, int64_t b, BinOp op) {
  int64_t r;
  bool overflow = false;
  switch (op) {
    case BinOp::Add: overflow = __builtin_add_overflow(a, b, &r); break;
    case BinOp::Sub: overflow = __builtin_sub_overflow(a, b, &r); break;
    default: overflow = __builtin_mul_overflow(a, b, &r); break;
  }
  if (!overflow) return Value(r);
  const double x = static_cast<double>(a), y = static_cast<double>(b);
  return Value(op == BinOp::Add ? x + y : op == BinOp::Sub ? x - y : x * y);
}

[[noreturn]] void DivisionByZero() { Fail("Деление на ноль"); }

// A date plus a number, in either order, stays a Date, and so does a date minus a number; a date
// minus a date, or a number minus a date, falls through to a plain float difference.
Value Arithmetic(BinOp op, const Value& a, const Value& b) {
  const bool a_date = a.type() == ValueType::Date, b_date = b.type() == ValueType::Date;
  switch (op) {
    case BinOp::Add:
      if (a_date != b_date) return Value::Date(a.AsFloat() + b.AsFloat());
      // Add shares the integer-or-float path of Mul, and op tells them apart there.
      [[fallthrough]];
    case BinOp::Mul:
      if (IsIntegral(a) && IsIntegral(b)) return IntOrFloat(a.AsInt(), b.AsInt(), op);
      return Value(op == BinOp::Add ? a.AsFloat() + b.AsFloat() : a.AsFloat() * b.AsFloat());
    case BinOp::Sub:
      if (a_date && !b_date) return Value::Date(a.AsFloat() - b.AsFloat());
      if (IsIntegral(a) && IsIntegral(b)) return IntOrFloat(a.AsInt(), b.AsInt(), op);
      return Value(a.AsFloat() - b.AsFloat());
    case BinOp::Div: {
      // "/" always divides in double, so 7 / 2 is 3.5, while 7 DIV 2 truncates to 3 and -7 DIV 2
      // to -3.
      const double d = b.AsFloat();
      if (d == 0) DivisionByZero();
      return Value(a.AsFloat() / d);
    }
    case BinOp::IntDiv:
    case BinOp::Mod: {
      const int64_t x = a.AsInt(), y = b.AsInt();
      if (y == 0) DivisionByZero();
      // INT64_MIN divided by -1 does not fit in int64 and is undefined in C++, so DIV returns the
      // positive value as a double and MOD returns 0.
      if (x == std::numeric_limits<int64_t>::min() && y == -1)
        return op == BinOp::IntDiv ? Value(-static_cast<double>(x)) : Value(0);
      return Value(op == BinOp::IntDiv ? x / y : x % y);
    }
    default: break;
  }
  // Reached only by comparison ops, and EvaluateNode never sends those to Arithmetic.
  return Value();
}

bool Compare(BinOp op, const Value& a, const Value& b) {
  const int c = CompareValues(a, b);
  switch (op) {
    case BinOp::Eq: return c == 0;
    case BinOp::Ne: return c != 0;
    case BinOp::Lt: return c < 0;
    case BinOp::Gt: return c > 0;
    case BinOp::Le: return c <= 0;
    default: return c >= 0;
  }
}

// Floats and dates keep their type; integers negate exactly except INT64_MIN, whose negation does
// not fit and becomes a double.
Value Negate(const Value& v) {
  if (v.type() == ValueType::Float) return Value(-v.AsFloat());
  if (v.type() == ValueType::Date) return Value::Date(-v.AsFloat());
  if (IsIntegral(v)) {
    const int64_t i = v.AsInt();
    if (i == std::numeric_limits<int64_t>::min()) return Value(-static_cast<double>(i));
    return Value(-i);
  }
  const double f = v.AsFloat();  // a text that reads as a number
  return Value(-f);
}

int Sign(double d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

}  // namespace

// Any text operand turns "+" into concatenation of both AsString forms, even when the text reads
// as a number.
Value AddValues(const Value& a, const Value& b) {
  if (a.type() == ValueType::String || b.type() == ValueType::String)
    return Value(a.AsString() + b.AsString());
  return Arithmetic(BinOp::Add, a, b);
}

// Two texts, or a text against Null or empty, compare bytewise on AsString; a text against a
// number compares numerically when the text parses, so '10' against 9 gives 1, and falls back to
// bytewise comparison otherwise.
int CompareValues(const Value& a, const Value& b) {
  const bool a_text = a.type() == ValueType::String, b_text = b.type() == ValueType::String;
  if (a_text || b_text) {
    const bool a_plain = a_text || a.IsNullOrEmpty(), b_plain = b_text || b.IsNullOrEmpty();
    if (!(a_plain && b_plain)) {
      // A text against a number: numerically when the text reads as one.
      const auto x = a_text ? ParseFloat(a.AsString()) : std::optional<double>(a.AsFloat());
      const auto y = b_text ? ParseFloat(b.AsString()) : std::optional<double>(b.AsFloat());
      if (x && y) return Sign(*x - *y);
    }
    const int c = a.AsString().compare(b.AsString());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  // Only two integers compare exactly; every other pair goes through double, which can lose
  // precision above 2^53.
  if (a.type() == ValueType::Integer && b.type() == ValueType::Integer) {
    const int64_t x = a.AsInt(), y = b.AsInt();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  const double x = a.AsFloat(), y = b.AsFloat();
  // NaN equals NaN and sorts below every number, so sorting still gets a consistent order.
  if (std::isnan(x) || std::isnan(y)) return std::isnan(x) == std::isnan(y) ? 0 : std::isnan(x) ? -1 : 1;
  return Sign(x - y);
}

// Recursive over the tree: binary nodes evaluate left then right, and And and Or skip the right
// side when the left already decides, through the C++ short-circuit.
Value Expression::EvaluateNode(const ExprNode& n, IEvalContext& context) {
  switch (n.kind) {
    case NodeKind::Literal: return n.literal;
    case NodeKind::Name: return context.ResolveName(n.upper, n.name);
    case NodeKind::Negate: return Negate(EvaluateNode(*n.kids[0], context));
    case NodeKind::Not: return Value(!EvaluateNode(*n.kids[0], context).AsBool());
    case NodeKind::And:
      return Value(EvaluateNode(*n.kids[0], context).AsBool() && EvaluateNode(*n.kids[1], context).AsBool());
    case NodeKind::Or:
      return Value(EvaluateNode(*n.kids[0], context).AsBool() || EvaluateNode(*n.kids[1], context).AsBool());
    case NodeKind::Binary: {
      const Value a = EvaluateNode(*n.kids[0], context);
      const Value b = EvaluateNode(*n.kids[1], context);
      if (n.op == BinOp::Add) return AddValues(a, b);
      if (n.op >= BinOp::Eq) return Value(Compare(n.op, a, b));
      return Arithmetic(n.op, a, b);
    }
    case NodeKind::Iif:
      return EvaluateNode(*n.kids[EvaluateNode(*n.kids[0], context).AsBool() ? 1 : 2], context);
    case NodeKind::Call: {
      // FunctionCall keeps references to this node's name, args and texts, so it must not outlive
      // the node; arguments are evaluated only when the function calls Arg.
      FunctionCall call(n.name, n.args, n.arg_texts, context);
      return context.CallFunction(n.upper, call);
    }
    // The total's argument kid is not evaluated here; the context returns the value gathered for
    // the slot.
    case NodeKind::Aggregate: return context.AggregateValue(n.slot);
  }
  return Value();
}

// When the parser throws, no Expression is returned; on success root_ holds the tree and text_ the
// source.
Expression Expression::Parse(std::string_view text, const AggregateHook& hook) {
  Expression e;
  e.text_ = std::string(text);
  Parser parser(e.text_, hook);
  e.root_ = parser.ParseAll();
  return e;
}

Value Expression::Evaluate(IEvalContext& context) const {
  // A default-constructed Expression, for which IsEmpty is true, evaluates to Null.
  if (!root_) return Value();
  return EvaluateNode(*root_, context);
}

// Depth-first in source order, with duplicates kept: "A + A" yields two entries.
void CollectNames(const ExprNode& node, std::vector<std::string>& out) {
  if (node.kind == NodeKind::Name) out.push_back(node.upper);
  for (const auto& kid : node.kids) CollectNames(*kid, out);
}

std::vector<std::string> Expression::Names() const {
  std::vector<std::string> out;
  if (root_) CollectNames(*root_, out);
  return out;
}

// Every call evaluates the argument again, so a function that reads Arg(0) twice evaluates it
// twice.
Value FunctionCall::Arg(size_t i) {
  if (i >= args_.size()) return Value();
  return Expression::EvaluateNode(*args_[i], context_);
}

// Returns a copy, so an index past the end can give "".
std::string FunctionCall::ArgText(size_t i) const { return i < texts_.size() ? texts_[i] : ""; }

}  // namespace ks::report
