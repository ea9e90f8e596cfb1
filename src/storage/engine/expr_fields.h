// Fields of the raw record as expression nodes.
#pragma once

#include <string_view>

#include "storage/engine/expr_node.h"

namespace ks::engine::expr {

// A node reading the field; throws Fault for a field type expressions
// cannot read or a description that does not fit a record.
NodePtr MakeField(const FieldRef& ref, std::string_view name, size_t pos);

// The readings of field bytes (see expr.h), also used for texts.
// Exactly base/numtext.h LenientNumber, without allocating.
double ReadLenientNumber(std::string_view bytes);
// YYYYMMDD -> day serial; kNullDate when blank or impossible.
int ReadYmdDate(std::string_view bytes);

}  // namespace ks::engine::expr
