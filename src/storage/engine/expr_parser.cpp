#include "storage/engine/expr_parser.h"

#include "storage/engine/expr_fields.h"
#include "storage/engine/expr_functions.h"
#include "storage/engine/expr_lexer.h"
#include "storage/engine/expr_operators.h"

namespace ks::engine::expr {
namespace {

// Parentheses, calls and prefix operators nest at most this deep.
constexpr int kMaxNesting = 100;

struct OperatorToken {
  Tok kind;
  BinaryOp op;
  std::string_view spelling;
};

constexpr OperatorToken kComparisons[] = {
    {Tok::Eq, BinaryOp::Eq, "="},  {Tok::EqEq, BinaryOp::ExactEq, "=="},   {Tok::Ne, BinaryOp::Ne, "<>"},
    {Tok::Lt, BinaryOp::Lt, "<"},  {Tok::Le, BinaryOp::Le, "<="},          {Tok::Gt, BinaryOp::Gt, ">"},
    {Tok::Ge, BinaryOp::Ge, ">="}, {Tok::Dollar, BinaryOp::Contains, "$"},
};
constexpr OperatorToken kSums[] = {{Tok::Plus, BinaryOp::Add, "+"}, {Tok::Minus, BinaryOp::Sub, "-"}};
constexpr OperatorToken kTerms[] = {{Tok::Star, BinaryOp::Mul, "*"}, {Tok::Slash, BinaryOp::Div, "/"}};

class Parser {
 public:
  Parser(std::vector<Token> tokens, const IExprSchema& schema)
      : tokens_(std::move(tokens)), schema_(schema) {}

  NodePtr Whole() {
    NodePtr n = Or();
    if (Peek().kind != Tok::End) Fail(Peek().pos, "лишний текст начиная с " + Describe(Peek()));
    return n;
  }

 private:
  // Counts one level of nesting for the lifetime of the object.
  class Nest {
   public:
    Nest(Parser& p, size_t pos) : p_(p) {
      if (++p_.nesting_ > kMaxNesting) Fail(pos, "слишком глубокая вложенность");
    }
    ~Nest() { --p_.nesting_; }

   private:
    Parser& p_;
  };

  const Token& Peek() const { return tokens_[at_]; }
  const Token& Take() { return tokens_[at_ < tokens_.size() - 1 ? at_++ : at_]; }
  bool Accept(Tok kind) {
    if (Peek().kind != kind) return false;
    Take();
    return true;
  }
  void Expect(Tok kind, const char* what) {
    if (!Accept(kind)) Fail(Peek().pos, std::string("ожидается ") + what + ", а найдено " + Describe(Peek()));
  }

  template <size_t N>
  const OperatorToken* Match(const OperatorToken (&ops)[N]) const {
    for (const OperatorToken& o : ops)
      if (o.kind == Peek().kind) return &o;
    return nullptr;
  }

  NodePtr Or() {
    NodePtr a = And();
    while (Peek().kind == Tok::Or) {
      const size_t pos = Take().pos;
      a = MakeBinary(BinaryOp::Or, ".OR.", std::move(a), And(), pos);
    }
    return a;
  }

  NodePtr And() {
    NodePtr a = Negation();
    while (Peek().kind == Tok::And) {
      const size_t pos = Take().pos;
      a = MakeBinary(BinaryOp::And, ".AND.", std::move(a), Negation(), pos);
    }
    return a;
  }

  NodePtr Negation() {
    if (Peek().kind != Tok::Not) return Comparison();
    const size_t pos = Take().pos;
    Nest nest(*this, pos);
    return MakeNot(Negation(), pos);
  }

  NodePtr Comparison() {
    NodePtr a = Sum();
    if (const OperatorToken* o = Match(kComparisons)) {
      const size_t pos = Take().pos;
      a = MakeBinary(o->op, o->spelling, std::move(a), Sum(), pos);
    }
    return a;
  }

  NodePtr Sum() {
    NodePtr a = Term();
    while (const OperatorToken* o = Match(kSums)) {
      const size_t pos = Take().pos;
      a = MakeBinary(o->op, o->spelling, std::move(a), Term(), pos);
    }
    return a;
  }

  NodePtr Term() {
    NodePtr a = Unary();
    while (const OperatorToken* o = Match(kTerms)) {
      const size_t pos = Take().pos;
      a = MakeBinary(o->op, o->spelling, std::move(a), Unary(), pos);
    }
    return a;
  }

  NodePtr Unary() {
    const Tok kind = Peek().kind;
    if (kind != Tok::Minus && kind != Tok::Plus) return Primary();
    const size_t pos = Take().pos;
    Nest nest(*this, pos);
    return MakeSign(kind == Tok::Minus, Unary(), pos);
  }

  NodePtr Primary() {
    const Token& t = Take();
    switch (t.kind) {
      case Tok::Number: return Literal::Number(t.number, t.pos);
      case Tok::Text:
        return Literal::Text(t.text, static_cast<int>(std::min<size_t>(t.text.size(), kMaxText)), t.pos);
      case Tok::True: return Literal::Logical(true, t.pos);
      case Tok::False: return Literal::Logical(false, t.pos);
      case Tok::LParen: {
        Nest nest(*this, t.pos);
        NodePtr n = Or();
        Expect(Tok::RParen, "«)»");
        return n;
      }
      case Tok::Name: return Named(t);
      case Tok::Param: return Parameter(t);
      default: break;
    }
    Fail(t.pos, "ожидается значение, а найдено " + Describe(t));
  }

  // A parameter's value as a constant of its type.
  NodePtr Parameter(const Token& t) {
    const std::optional<ExprValue> v = schema_.Parameter(t.text);
    if (!v) Fail(t.pos, "не задано значение параметра «:" + t.text + "»");
    switch (v->type) {
      case ExprType::Character: {
        if (v->text.size() > size_t(kMaxText)) Fail(t.pos, "значение параметра «:" + t.text + "» слишком длинное");
        return Literal::Text(v->text, static_cast<int>(v->text.size()), t.pos);
      }
      case ExprType::Numeric: return Literal::Number(v->number, t.pos);
      case ExprType::Date: return Literal::Date(v->date ? *v->date : kNullDate, t.pos);
      case ExprType::Logical: return Literal::Logical(v->logical, t.pos);
    }
    Fail(t.pos, "параметр «:" + t.text + "» неизвестного типа");
  }

  // A call, ALIAS->FIELD or FIELD.
  NodePtr Named(const Token& name) {
    if (Accept(Tok::LParen)) {
      Nest nest(*this, name.pos);
      std::vector<NodePtr> args;
      if (!Accept(Tok::RParen)) {
        do args.push_back(Or());
        while (Accept(Tok::Comma));
        Expect(Tok::RParen, "«,» или «)»");
      }
      return MakeCall(name.text, std::move(args), name.pos);
    }
    std::string_view alias, field = name.text;
    if (Accept(Tok::Arrow)) {
      const Token& f = Take();
      if (f.kind != Tok::Name) Fail(f.pos, "после «->» ожидается имя поля, а найдено " + Describe(f));
      alias = name.text;
      field = f.text;
    }
    const std::optional<FieldRef> ref = schema_.Resolve(alias, field);
    const std::string shown =
        alias.empty() ? std::string(field) : std::string(alias) + "->" + std::string(field);
    if (!ref) Fail(name.pos, "неизвестное поле «" + shown + "»");
    return MakeField(*ref, shown, name.pos);
  }

  std::vector<Token> tokens_;
  const IExprSchema& schema_;
  size_t at_ = 0;
  int nesting_ = 0;
};

}  // namespace

NodePtr Parse(std::string_view source, const IExprSchema& schema) {
  return Parser(Tokenize(source), schema).Whole();
}

}  // namespace ks::engine::expr
