// The text of a relation query split into outside text and bracketed tags.
//
// "[" closes the pending outside text and opens a tag, "]" closes it; a tag
// still open at the end is closed. At the end of a line outside a tag the
// outside text gets a line break; inside a tag nothing is added, so a tag
// may go on over the next line but the line break does not separate two
// parameters. Outside text keeps its words: line breaks become blanks and
// runs of blanks one blank.
//
// A tag's name runs up to its first blank and is upper-cased. The rest is
// split at blanks into parameters, except between an opening and a closing
// brace (each brace toggles this). A parameter with "=" has the name before
// the first "=" and the value after it, a value of more than one character
// in braces losing them; one without "=" has an empty value. Parameter names
// are upper-cased; values stay as written.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ks {

struct TSQLParam {
  std::string text;  // as written
  std::string name;  // upper case
  std::string value;
};

struct TSQLTag {
  std::string name;  // upper case
  std::vector<TSQLParam> params;
  // The first parameter of that name (upper case), or null.
  const TSQLParam* Find(std::string_view name) const;
};

struct TSQLText {
  std::string text;
};

using TSQLItem = std::variant<TSQLText, TSQLTag>;

class TSQLParser {
 public:
  static std::vector<TSQLItem> Parse(const std::vector<std::string>& lines);
  // Reads the inside of one tag (between the brackets).
  static TSQLTag ReadTag(std::string_view inside);
};

}  // namespace ks
