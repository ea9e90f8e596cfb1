// The typed nodes of a compiled expression.
//
// Each node has one result type, fixed at compile time, and answers only
// the evaluation call of that type. Texts are appended to a buffer the
// caller owns, so a chain of concatenations and text functions fills one
// buffer without temporaries; nodes that need a second text keep their own
// scratch buffer, which keeps its capacity between evaluations.
#pragma once

#include <climits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/engine/expr.h"

namespace ks::engine::expr {

// A date during evaluation: the day serial, or kNullDate.
inline constexpr int kNullDate = INT_MIN;
// The longest text an expression may produce.
inline constexpr int kMaxText = 65535;

// A fault found while compiling or evaluating: the byte offset in the
// source and the message. Expression turns it into ExprError.
struct Fault {
  size_t pos = 0;
  std::string message;
};
[[noreturn]] void Fail(size_t pos, std::string message);

// Russian name of a type for messages ("строка", "число", ...).
const char* TypeName(ExprType type);

struct EvalContext {
  const IExprRecord* record = nullptr;
};

class Node;
using NodePtr = std::unique_ptr<Node>;

class Node {
 public:
  Node(ExprType type, int width, size_t pos) : type_(type), width_(width), pos_(pos) {}
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  ExprType type() const { return type_; }
  // See Expression::width().
  int width() const { return width_; }
  // Byte offset of the node's first token in the source.
  size_t pos() const { return pos_; }

  // The evaluation call of the node's type; the others are never called.
  virtual void AppendText(const EvalContext& ctx, std::string& out) const;
  // The text as a view: into the record or a literal where possible, else
  // into `scratch`.
  virtual std::string_view TextView(const EvalContext& ctx, std::string& scratch) const;
  virtual double Number(const EvalContext& ctx) const;
  virtual int Date(const EvalContext& ctx) const;
  virtual bool Logical(const EvalContext& ctx) const;

  // Whether the value follows from the children alone (not from the
  // record, the clock or the record number).
  virtual bool Pure() const { return true; }
  virtual bool IsLiteral() const { return false; }

  const std::vector<NodePtr>& args() const { return args_; }
  const Node& arg(size_t i) const { return *args_[i]; }
  size_t depth() const { return depth_; }

 protected:
  void SetArgs(std::vector<NodePtr> args);

 private:
  ExprType type_;
  int width_;
  size_t pos_;
  size_t depth_ = 1;
  std::vector<NodePtr> args_;
};

// A constant (written in the source or folded at compile time).
class Literal final : public Node {
 public:
  static NodePtr Text(std::string bytes, int width, size_t pos);
  static NodePtr Number(double value, size_t pos);
  static NodePtr Date(int serial, size_t pos);
  static NodePtr Logical(bool value, size_t pos);

  Literal(ExprType type, int width, size_t pos) : Node(type, width, pos) {}
  void AppendText(const EvalContext&, std::string& out) const override { out += text_; }
  std::string_view TextView(const EvalContext&, std::string&) const override { return text_; }
  double Number(const EvalContext&) const override { return number_; }
  int Date(const EvalContext&) const override { return date_; }
  bool Logical(const EvalContext&) const override { return logical_; }
  bool IsLiteral() const override { return true; }

  const std::string& text() const { return text_; }
  double number() const { return number_; }

 private:
  std::string text_;
  double number_ = 0;
  int date_ = kNullDate;
  bool logical_ = false;
};

// Replaces a pure node whose arguments are all literals by its value.
NodePtr Fold(NodePtr node);

// Days of year 1 and year 9999 (the dates arithmetic may give).
int MinDate();
int MaxDate();

}  // namespace ks::engine::expr
