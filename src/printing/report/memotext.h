// The text of a text box or barcode: literal text with expressions written
// in square brackets, "Итого: [SUM(MASTER.FSUM)] руб.". "[[" stands for
// a "[" of the text; inside an expression a "]" within quotes belongs to
// the expression.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/report/expression.h"

namespace ks::report {

struct MemoPart {
  std::string literal;  // when `expression` is empty
  Expression expression;
};

class MemoText {
 public:
  MemoText() = default;
  // Throws ExpressionError (positions counted in the whole text).
  static MemoText Parse(std::string_view text, const Expression::AggregateHook& hook = {});

  const std::vector<MemoPart>& Parts() const { return parts_; }
  const std::string& Source() const { return source_; }
  bool HasExpressions() const;

 private:
  std::vector<MemoPart> parts_;
  std::string source_;
};

}  // namespace ks::report
