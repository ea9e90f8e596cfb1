// Recursive-descent parser: source text -> typed, folded node tree.
#pragma once

#include <string_view>

#include "storage/engine/expr_node.h"

namespace ks::engine::expr {

// Throws Fault (byte offset and message) at the first error.
NodePtr Parse(std::string_view source, const IExprSchema& schema);

}  // namespace ks::engine::expr
