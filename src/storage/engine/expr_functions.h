// The functions of the expression language: type checks and nodes.
#pragma once

#include <string_view>
#include <vector>

#include "storage/engine/expr_node.h"

namespace ks::engine::expr {

// The node of a call (folded when its value is constant). `name` as
// written (any case, or cut to four letters or more when that names one
// function only). Throws Fault for an unknown function, a wrong number of
// arguments (at pos) and an argument of the wrong type (at the argument).
NodePtr MakeCall(std::string_view name, std::vector<NodePtr> args, size_t pos);

// STR's text (see expr.h), appended to `out`.
void AppendStr(std::string& out, double value, int width, int decimals);

}  // namespace ks::engine::expr
