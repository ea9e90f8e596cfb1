// Splits the UTF-8 source of an expression into tokens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ks::engine::expr {

enum class Tok {
  End,
  Number,  // value in `number`
  Text,    // CP1251 bytes in `text`
  True,    // .T. .Y.
  False,   // .F. .N.
  Name,    // identifier as written in `text`
  Param,   // ":name": the name as written in `text`
  LParen,
  RParen,
  Comma,
  Arrow,
  Plus,
  Minus,
  Star,
  Slash,
  Eq,
  EqEq,
  Ne,
  Lt,
  Le,
  Gt,
  Ge,
  Dollar,
  And,
  Or,
  Not,
};

struct Token {
  Tok kind = Tok::End;
  size_t pos = 0;  // byte offset in the source
  std::string text;
  double number = 0;
};

// Throws Fault at the first character that starts no token, at an
// unclosed quote and at a text character CP1251 cannot hold.
std::vector<Token> Tokenize(std::string_view source);

// How a token is written, for messages.
std::string Describe(const Token& token);

}  // namespace ks::engine::expr
