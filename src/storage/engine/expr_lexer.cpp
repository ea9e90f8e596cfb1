#include "storage/engine/expr_lexer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/codepage.h"
#include "storage/engine/expr_node.h"

namespace ks::engine::expr {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// Operators made of one or two characters; longer spellings first.
struct Symbol {
  std::string_view text;
  Tok kind;
};
constexpr Symbol kSymbols[] = {
    {"==", Tok::EqEq},  {"<>", Tok::Ne},    {"!=", Tok::Ne},    {"<=", Tok::Le},   {">=", Tok::Ge},
    {"->", Tok::Arrow}, {"(", Tok::LParen}, {")", Tok::RParen}, {",", Tok::Comma}, {"+", Tok::Plus},
    {"-", Tok::Minus},  {"*", Tok::Star},   {"/", Tok::Slash},  {"=", Tok::Eq},    {"#", Tok::Ne},
    {"<", Tok::Lt},     {">", Tok::Gt},     {"$", Tok::Dollar}, {"!", Tok::Not},
};

// Words between dots: .T. .AND. and so on.
struct DotWord {
  std::string_view word;
  Tok kind;
};
constexpr DotWord kDotWords[] = {
    {"T", Tok::True},  {"Y", Tok::True}, {"F", Tok::False}, {"N", Tok::False},
    {"AND", Tok::And}, {"OR", Tok::Or},  {"NOT", Tok::Not},
};

class Lexer {
 public:
  explicit Lexer(std::string_view src) : src_(src) {}

  std::vector<Token> Run() {
    std::vector<Token> out;
    for (;;) {
      while (at_ < src_.size() && IsBlank(src_[at_])) ++at_;
      Token t;
      t.pos = at_;
      if (at_ >= src_.size()) {
        out.push_back(std::move(t));
        return out;
      }
      Next(t);
      out.push_back(std::move(t));
    }
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  char Peek(size_t ahead = 0) const { return at_ + ahead < src_.size() ? src_[at_ + ahead] : '\0'; }

  void Next(Token& t) {
    const char c = Peek();
    if (IsDigit(c) || (c == '.' && IsDigit(Peek(1)))) return ReadNumber(t);
    if (c == '.') return ReadDotWord(t);
    if (c == '\'' || c == '"') return ReadText(t);
    if (IsLetter(c)) return ReadName(t);
    if (c == ':' && IsLetter(Peek(1))) {
      ++at_;
      ReadName(t);
      t.kind = Tok::Param;
      return;
    }
    for (const Symbol& s : kSymbols)
      if (src_.substr(at_, s.text.size()) == s.text) {
        t.kind = s.kind;
        at_ += s.text.size();
        return;
      }
    size_t end = at_;
    DecodeUtf8(src_, end);
    Fail(at_, "недопустимый символ " + Shown(src_.substr(at_, end - at_)));
  }

  // Digits with at most one point. A point not followed by a digit ends
  // the number unless it is no operator's (1005.AND.X, but "5." is 5).
  void ReadNumber(Token& t) {
    const size_t start = at_;
    while (IsDigit(Peek())) ++at_;
    if (Peek() == '.' && (IsDigit(Peek(1)) || !IsLetter(Peek(1)))) {
      ++at_;
      while (IsDigit(Peek())) ++at_;
    }
    const std::string_view digits = src_.substr(start, at_ - start);
    double value = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (r.ec != std::errc() || !std::isfinite(value)) Fail(start, "слишком большое число");
    t.kind = Tok::Number;
    t.number = value;
  }

  void ReadDotWord(Token& t) {
    size_t end = at_ + 1;
    while (end < src_.size() && IsLetter(src_[end])) ++end;
    const std::string_view word = src_.substr(at_ + 1, end - at_ - 1);
    const bool closed = end < src_.size() && src_[end] == '.';
    if (closed)
      for (const DotWord& w : kDotWords)
        if (SameWord(word, w.word)) {
          t.kind = w.kind;
          at_ = end + 1;
          return;
        }
    Fail(at_, "неизвестная операция «." + std::string(word) + (closed ? "." : "") + "»");
  }

  void ReadText(Token& t) {
    const char quote = Peek();
    const size_t start = at_;
    const size_t close = src_.find(quote, at_ + 1);
    if (close == std::string_view::npos) Fail(start, "не закрыта кавычка");
    const std::string_view body = src_.substr(at_ + 1, close - at_ - 1);
    size_t p = 0;
    while (p < body.size()) {
      const size_t char_at = p;
      const auto byte = UnicodeToCp1251(DecodeUtf8(body, p));
      if (!byte)
        Fail(start + 1 + char_at, "символ " + Shown(body.substr(char_at, p - char_at)) +
                                      " нельзя записать в кодировке Windows-1251");
      t.text += static_cast<char>(*byte);
    }
    t.kind = Tok::Text;
    at_ = close + 1;
  }

  // A character for a message: itself, or its byte when it is no UTF-8.
  static std::string Shown(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return "«" + std::string(bytes) + "»";
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned>(uint8_t(bytes[0])));
    return buf;
  }

  void ReadName(Token& t) {
    const size_t start = at_;
    while (IsLetter(Peek()) || IsDigit(Peek())) ++at_;
    t.kind = Tok::Name;
    t.text = std::string(src_.substr(start, at_ - start));
  }

  std::string_view src_;
  size_t at_ = 0;
};

}  // namespace

std::vector<Token> Tokenize(std::string_view source) { return Lexer(source).Run(); }

std::string Describe(const Token& token) {
  switch (token.kind) {
    case Tok::End: return "конец выражения";
    case Tok::Number: return "число";
    case Tok::Text: return "строка";
    case Tok::Name: return "«" + token.text + "»";
    case Tok::Param: return "«:" + token.text + "»";
    case Tok::True: return "«.T.»";
    case Tok::False: return "«.F.»";
    case Tok::And: return "«.AND.»";
    case Tok::Or: return "«.OR.»";
    case Tok::Not: return "«.NOT.»";
    default: break;
  }
  for (const Symbol& s : kSymbols)
    if (s.kind == token.kind) return "«" + std::string(s.text) + "»";
  return "?";
}

}  // namespace ks::engine::expr
