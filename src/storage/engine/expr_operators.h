// Operators of the expression language: type checks and nodes.
#pragma once

#include <string_view>

#include "storage/engine/expr_node.h"

namespace ks::engine::expr {

enum class BinaryOp { Add, Sub, Mul, Div, Eq, ExactEq, Ne, Lt, Le, Gt, Ge, Contains, And, Or };

// Build the node of `a op b` (folded when both are constant); throws
// Fault at op_pos when the operand types do not fit the operator.
NodePtr MakeBinary(BinaryOp op, std::string_view spelling, NodePtr a, NodePtr b, size_t op_pos);
NodePtr MakeNot(NodePtr a, size_t op_pos);
// Unary minus (negate) and plus.
NodePtr MakeSign(bool negate, NodePtr a, size_t op_pos);

// xBase text comparisons (see expr.h).
// "=" with SET EXACT OFF: `a` cut to the length of `b` (or padded with blanks).
bool TextEquals(std::string_view a, std::string_view b);
// Unsigned bytes, the shorter text padded with blanks: <0, 0, >0.
int TextCompare(std::string_view a, std::string_view b);

// Appends `b` and checks the limit of text length.
void CheckTextLength(const std::string& out, size_t pos);

}  // namespace ks::engine::expr
