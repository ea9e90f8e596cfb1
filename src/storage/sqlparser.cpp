/*
 * Splits the lines of a relation query into text and tag items. Parse walks the characters,
 * switching between an outside and an inside buffer at brackets, and hands each finished inside to
 * ReadTag, which splits it into a name and parameters built by ReadParam. Outside text goes
 * through Squeezed only when it is closed, not line by line, so blanks are squeezed across line
 * ends.
 */
#include "storage/sqlparser.h"

#include "base/rucase.h"

namespace ks {
namespace {

// Line breaks never reach a tag's text, since Parse adds none inside a tag and drops carriage
// returns.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Line breaks become blanks and runs of blanks one blank.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    // Leading and trailing blanks are kept, squeezed to one blank: "a\n\n  b\n" becomes "a b ".
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

TSQLParam ReadParam(std::string text) {
  TSQLParam p;
  const size_t eq = text.find('=');
  p.name = RuUpper(text.substr(0, eq));
  if (eq != std::string::npos) {
    p.value = text.substr(eq + 1);
    // Braces are removed only as an outer pair: "KEY={a b}" gives the value "a b", "{}" gives an
    // empty value, and a lone "{" stays.
    if (p.value.size() > 1 && p.value.front() == '{' && p.value.back() == '}')
      p.value = p.value.substr(1, p.value.size() - 2);
  }
  p.text = std::move(text);
  return p;
}

}  // namespace

const TSQLParam* TSQLTag::Find(std::string_view name) const {
  for (const TSQLParam& p : params)
    if (p.name == name) return &p;
  return nullptr;
}

TSQLTag TSQLParser::ReadTag(std::string_view inside) {
  TSQLTag tag;
  size_t at = 0;
  while (at < inside.size() && IsBlank(inside[at])) ++at;
  // When no blank follows, find_first_of gives npos and the min caps the end at the size, so the
  // whole rest is the name.
  const size_t name_end = at + std::min(inside.substr(at).find_first_of(" \t"), inside.size() - at);
  tag.name = RuUpper(std::string(inside.substr(at, name_end - at)));
  std::string part;
  bool braced = false;
  for (size_t i = name_end; i < inside.size(); ++i) {
    const char c = inside[i];
    if (c == '{' || c == '}') braced = !braced;
    if (IsBlank(c) && !braced) {
      if (!part.empty()) tag.params.push_back(ReadParam(std::move(part)));
      part.clear();
      continue;
    }
    part += c;
  }
  if (!part.empty()) tag.params.push_back(ReadParam(std::move(part)));
  return tag;
}

std::vector<TSQLItem> TSQLParser::Parse(const std::vector<std::string>& lines) {
  std::vector<TSQLItem> items;
  std::string outside, inside;
  bool in_tag = false;
  auto close_outside = [&] {
    if (!outside.empty()) items.push_back(TSQLText{Squeezed(outside)});
    outside.clear();
  };
  auto close_tag = [&] {
    items.push_back(ReadTag(inside));
    inside.clear();
    in_tag = false;
  };
  for (const std::string& line : lines) {
    for (const char c : line) {
      if (c == '[') {
        if (in_tag) close_tag();
        close_outside();
        in_tag = true;
      } else if (c == ']') {
        // A "]" outside a tag is dropped and does not end the outside text.
        if (in_tag) close_tag();
      } else if (c != '\r') {
        (in_tag ? inside : outside) += c;
      }
    }
    if (!in_tag) outside += '\n';
  }
  if (in_tag) close_tag();
  close_outside();
  return items;
}

}  // namespace ks
