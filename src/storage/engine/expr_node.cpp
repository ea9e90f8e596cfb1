#include "storage/engine/expr_node.h"

#include <algorithm>

#include "base/date.h"

namespace ks::engine::expr {
namespace {

// Deeper trees are refused: evaluation recurses once per level.
constexpr size_t kMaxDepth = 500;

[[noreturn]] void WrongCall(const Node& node) {
  Fail(node.pos(), "внутренняя ошибка: значение запрошено не того типа");
}

}  // namespace

void Fail(size_t pos, std::string message) { throw Fault{pos, std::move(message)}; }

const char* TypeName(ExprType type) {
  switch (type) {
    case ExprType::Character: return "строка";
    case ExprType::Numeric: return "число";
    case ExprType::Date: return "дата";
    case ExprType::Logical: return "логическое значение";
  }
  return "?";
}

void Node::AppendText(const EvalContext&, std::string&) const { WrongCall(*this); }

std::string_view Node::TextView(const EvalContext& ctx, std::string& scratch) const {
  scratch.clear();
  AppendText(ctx, scratch);
  return scratch;
}

double Node::Number(const EvalContext&) const { WrongCall(*this); }
int Node::Date(const EvalContext&) const { WrongCall(*this); }
bool Node::Logical(const EvalContext&) const { WrongCall(*this); }

void Node::SetArgs(std::vector<NodePtr> args) {
  args_ = std::move(args);
  depth_ = 1;
  for (const NodePtr& a : args_) depth_ = std::max(depth_, a->depth() + 1);
  if (depth_ > kMaxDepth) Fail(pos_, "выражение слишком сложное");
}

NodePtr Literal::Text(std::string bytes, int width, size_t pos) {
  auto n = std::make_unique<Literal>(ExprType::Character, width, pos);
  n->text_ = std::move(bytes);
  return n;
}

NodePtr Literal::Number(double value, size_t pos) {
  auto n = std::make_unique<Literal>(ExprType::Numeric, 0, pos);
  n->number_ = value;
  return n;
}

NodePtr Literal::Date(int serial, size_t pos) {
  auto n = std::make_unique<Literal>(ExprType::Date, 8, pos);
  n->date_ = serial;
  return n;
}

NodePtr Literal::Logical(bool value, size_t pos) {
  auto n = std::make_unique<Literal>(ExprType::Logical, 1, pos);
  n->logical_ = value;
  return n;
}

NodePtr Fold(NodePtr node) {
  if (node->IsLiteral() || !node->Pure()) return node;
  for (const NodePtr& a : node->args())
    if (!a->IsLiteral()) return node;
  const EvalContext none;
  switch (node->type()) {
    case ExprType::Character: {
      std::string text;
      node->AppendText(none, text);
      return Literal::Text(std::move(text), node->width(), node->pos());
    }
    case ExprType::Numeric: return Literal::Number(node->Number(none), node->pos());
    case ExprType::Date: return Literal::Date(node->Date(none), node->pos());
    case ExprType::Logical: return Literal::Logical(node->Logical(none), node->pos());
  }
  return node;
}

int MinDate() {
  static const int d = *TryEncodeDate(1, 1, 1);
  return d;
}

int MaxDate() {
  static const int d = *TryEncodeDate(9999, 12, 31);
  return d;
}

}  // namespace ks::engine::expr
