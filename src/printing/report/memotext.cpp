/*
 * Splits the text of a text box into literal parts and bracketed expressions. Literal characters
 * gather in `literal` and are flushed as one part before each expression and at the end, so no
 * part is an empty literal. "[[" adds a literal "[", a lone "[" opens an expression closed by the
 * next "]" outside quotes, and a "[" that is never closed throws. Parse errors inside an
 * expression are rethrown with the bracketed source appended.
 */
#include "printing/report/memotext.h"

namespace ks::report {
namespace {

// The position of the "]" closing the expression that starts at `pos`,
// skipping quoted texts; npos when there is none.
size_t FindClose(std::string_view text, size_t pos) {
  char quote = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (quote) {
      if (c == quote) quote = 0;  // a doubled quote reopens at once
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ']') {
      return pos;
    }
  }
  return std::string_view::npos;
}

}  // namespace

MemoText MemoText::Parse(std::string_view text, const Expression::AggregateHook& hook) {
  MemoText memo;
  memo.source_ = std::string(text);
  std::string literal;
  auto flush = [&] {
    if (literal.empty()) return;
    memo.parts_.push_back(MemoPart{std::move(literal), {}});
    literal.clear();
  };
  size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '[' && pos + 1 < text.size() && text[pos + 1] == '[') {
      literal += '[';
      pos += 2;
      continue;
    }
    if (c != '[') {
      literal += c;
      ++pos;
      continue;
    }
    const size_t close = FindClose(text, pos + 1);
    if (close == std::string_view::npos) throw ExpressionError("Не закрыта скобка \"[\"", pos);
    flush();
    try {
      memo.parts_.push_back(MemoPart{{}, Expression::Parse(text.substr(pos + 1, close - pos - 1), hook)});
    } catch (const ExpressionError& e) {
      // The position is moved from the expression's start to the whole text: in "A [1 +]" the
      // expression starts at byte 3, the parser fails at its byte 3, and the error points at byte
      // 6.
      throw ExpressionError(
          std::string(e.what()) + " в выражении [" + std::string(text.substr(pos + 1, close - pos - 1)) + "]",
          pos + 1 + e.position());
    }
    pos = close + 1;
  }
  flush();
  return memo;
}

bool MemoText::HasExpressions() const {
  for (const MemoPart& p : parts_)
    if (!p.expression.IsEmpty()) return true;
  return false;
}

}  // namespace ks::report
