// Report expressions: the parts of a text box written in square brackets,
// group conditions, visibility conditions and barcode data.
//
//   literals     12  3.5  'text' (a quote doubled inside)  "text"  TRUE  FALSE
//   names        report variables, dataset fields (MASTER.FSUM), the
//                document's values (Документ.Номер): letters (Cyrillic
//                too), digits, "_", "." and "#", case-insensitive;
//                PAGE#, TOTALPAGES and LINE# are the page number, the
//                number of pages and the row number of the data band
//   operators    from the lowest precedence: OR; AND; NOT; = <> < > <= >=;
//                + -; * / DIV MOD; unary - +. "+" joins texts when either
//                side is a text.
//   IIF(c, a, b) evaluates only the branch it returns
//   SUM(x [, band]) AVG MIN MAX, COUNT([band])  totals over the rows of a
//                data band (see reporttemplate.h for the scope rules)
//   F(a, ...)    any other call goes to the function registry
//
// An expression is parsed once; evaluation asks an IEvalContext for names,
// functions and totals.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "base/value.h"

namespace ks::report {

struct ExprNode;
class FunctionCall;

// A syntax error, with the position (in bytes) where it was found.
class ExpressionError : public Exception {
 public:
  ExpressionError(const std::string& message, size_t position) : Exception(message), position_(position) {}
  size_t position() const { return position_; }

 private:
  size_t position_;
};

enum class AggregateKind { Sum, Count, Avg, Min, Max };

class IEvalContext {
 public:
  virtual ~IEvalContext() = default;
  // `upper` is RuUpper(name), computed once at parse time.
  virtual Value ResolveName(const std::string& upper, const std::string& name) = 0;
  virtual Value CallFunction(const std::string& upper, FunctionCall& call) = 0;
  virtual Value AggregateValue(int slot) = 0;
};

class Expression {
 public:
  struct Aggregate {
    AggregateKind kind;
    std::shared_ptr<const ExprNode> argument;  // null for COUNT
    std::string argument_text;
    std::string band;  // the data band named as the last argument, or ""
  };
  // Gives the slot of a total found while parsing. Without a hook totals
  // are a syntax error.
  using AggregateHook = std::function<int(const Aggregate&)>;

  Expression() = default;
  static Expression Parse(std::string_view text, const AggregateHook& hook = {});

  Value Evaluate(IEvalContext& context) const;
  // The argument of a total, evaluated in the context of a data row.
  static Value EvaluateNode(const ExprNode& node, IEvalContext& context);

  const std::string& Text() const { return text_; }
  bool IsEmpty() const { return root_ == nullptr; }
  // The upper-cased names the expression reads (totals' arguments included).
  std::vector<std::string> Names() const;

 private:
  std::shared_ptr<const ExprNode> root_;
  std::string text_;
};

// Names read by a node and everything under it.
void CollectNames(const ExprNode& node, std::vector<std::string>& out);

// What a registered function sees: its arguments, evaluated on demand in
// the order the function asks for them.
class FunctionCall {
 public:
  FunctionCall(const std::string& name, const std::vector<const ExprNode*>& args,
               const std::vector<std::string>& texts, IEvalContext& context)
      : name_(name), args_(args), texts_(texts), context_(context) {}
  const std::string& Name() const { return name_; }
  size_t Count() const { return args_.size(); }
  // Argument i evaluated now; Null when the call has fewer arguments.
  Value Arg(size_t i);
  // The source text of argument i ("" when absent).
  std::string ArgText(size_t i) const;
  IEvalContext& Context() { return context_; }

 private:
  const std::string& name_;
  const std::vector<const ExprNode*>& args_;
  const std::vector<std::string>& texts_;
  IEvalContext& context_;
};

// Operations of the expression language, shared with the functions.
Value AddValues(const Value& a, const Value& b);
// -1, 0 or 1; numbers numerically, texts by code points, a text against a
// number numerically when it reads as one.
int CompareValues(const Value& a, const Value& b);

}  // namespace ks::report
