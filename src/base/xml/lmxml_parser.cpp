// The tolerant single-pass parser of the XML document model.
//
// It reads the subset the program writes (elements, attributes in double or
// single quotes, instructions, CDATA, comments) and skips character data
// between tags. Files come from other people, so every scan stops at the
// end of the text, nesting is bounded, and a document that ends inside a
// tag, a comment, a CDATA section or an open element is refused.
#include <algorithm>
#include <istream>
#include <iterator>
#include <optional>

#include "base/atomicfile.h"
#include "base/codepage.h"
#include "base/keytext.h"
#include "base/xml/lmxml.h"
#include "base/xml/lmxml_registry.h"

namespace ks {
namespace {

bool IsNameChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsTagEnd(char c) { return c == '/' || c == '>' || c == '?'; }

// Lines of a CDATA section: split at CR LF, CR or LF.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.emplace_back(text.substr(start));
  return lines;
}

// The text being parsed and a cursor into it. Nothing reads past the end:
// Peek gives '\0' there.
class TlmxText {
 public:
  explicit TlmxText(std::string_view text) : text_(text) {}

  size_t Pos() const { return pos_; }
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek(size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
  bool LookingAt(std::string_view s) const { return text_.substr(pos_).starts_with(s); }
  void Skip(size_t n) { pos_ = std::min(pos_ + n, text_.size()); }

  // Moves to the next `c`; false, at the end, when there is none.
  bool SkipTo(char c) {
    const size_t found = text_.find(c, pos_);
    pos_ = found == std::string_view::npos ? text_.size() : found;
    return found != std::string_view::npos;
  }
  // The text up to the next `end`, the cursor moved past `end`; nothing
  // (cursor unchanged) when `end` does not follow.
  std::optional<std::string_view> ReadUpTo(std::string_view end) {
    const size_t found = text_.find(end, pos_);
    if (found == std::string_view::npos) return std::nullopt;
    const std::string_view part = text_.substr(pos_, found - pos_);
    pos_ = found + end.size();
    return part;
  }
  std::string ReadName() {
    const size_t start = pos_;
    while (!AtEnd() && IsNameChar(text_[pos_])) ++pos_;
    return std::string(text_.substr(start, pos_ - start));
  }

  // Throws a parse error naming the line of `at`.
  [[noreturn]] void Fail(const std::string& what, size_t at) const {
    int line = 1;
    for (size_t i = 0; i < at && i < text_.size(); ++i)
      if (text_[i] == '\n') ++line;
    throw ElmxTagParseException(what + " (строка " + std::to_string(line) + ")");
  }
  [[noreturn]] void Fail(const std::string& what) const { Fail(what, pos_); }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

const char kUnexpectedEnd[] = "Неожиданный конец XML-документа: ";

class Parser {
 public:
  Parser(std::string_view text, const TlmxTagRegistry& classes) : text_(text), classes_(classes) {}

  void ParseDocument(TlmxNode& root) { ParseContent(root, 0, std::nullopt); }

 private:
  // Reads the tags inside `parent` (at nesting `depth`) up to its closing
  // tag, whose name is not compared. The document (no `opened_at`) reads to
  // the end of the text and skips stray closing tags.
  void ParseContent(TlmxNode& parent, int depth, std::optional<size_t> opened_at) {
    for (;;) {
      if (!text_.SkipTo('<')) {
        if (!opened_at) return;
        text_.Fail(kUnexpectedEnd + std::string("не закрыт тег <") + parent.Name() + ">", *opened_at);
      }
      if (text_.Peek(1) != '/') {
        ParseTag(parent, depth);
        continue;
      }
      const size_t at = text_.Pos();
      if (!text_.SkipTo('>')) text_.Fail(kUnexpectedEnd + std::string("не закончен закрывающий тег"), at);
      text_.Skip(1);
      if (opened_at) return;
    }
  }

  // Reads one tag at the cursor ("<") into `parent`.
  void ParseTag(TlmxNode& parent, int depth) {
    const size_t start = text_.Pos();
    std::unique_ptr<TlmxTag> created = CreateTag(depth);
    TlmxTag& tag = parent.AddChild(std::move(created));
    try {
      ReadBody(tag, depth + 1, start);
      tag.Loaded();
    } catch (...) {
      if (tag.Parent() == &parent) parent.RemoveChild(tag);
      throw;
    }
  }

  // The tag the text at the cursor opens, its name read.
  std::unique_ptr<TlmxTag> CreateTag(int depth) {
    const char kind = text_.Peek(1);
    if (kind == '!') {
      if (text_.LookingAt("<!--")) {
        text_.Skip(4);
        return std::make_unique<TlmxCommentTag>();
      }
      if (text_.LookingAt("<![CDATA[")) {
        text_.Skip(9);
        return std::make_unique<TlmxCDataTag>();
      }
      throw ElmxUnknownTagType();
    }
    if (kind == '?') {
      text_.Skip(2);
      return std::make_unique<TlmxInstructionTag>(text_.ReadName());
    }
    if (!IsNameChar(kind)) throw ElmxUnknownTagType();
    if (depth + 1 > TlmxTree::kMaxDepth)
      text_.Fail("Слишком глубокая вложенность тегов XML: больше " + std::to_string(TlmxTree::kMaxDepth) +
                 " уровней");
    text_.Skip(1);
    return classes_.Create(text_.ReadName());
  }

  // Everything of the tag after its name, up to and past its end.
  void ReadBody(TlmxTag& tag, int depth, size_t start) {
    if (auto* comment = dynamic_cast<TlmxCommentTag*>(&tag)) {
      const auto content = text_.ReadUpTo("-->");
      if (!content) text_.Fail(kUnexpectedEnd + std::string("не закрыт комментарий"), start);
      comment->SetText(std::string(*content));
      return;
    }
    if (auto* cdata = dynamic_cast<TlmxCDataTag*>(&tag)) {
      const auto content = text_.ReadUpTo("]]>");
      if (!content) text_.Fail(kUnexpectedEnd + std::string("не закрыта секция CDATA"), start);
      cdata->Lines() = SplitLines(Trim(*content));
      return;
    }
    auto& named = static_cast<TlmxNamedTag&>(tag);
    const std::string shown = named.OpeningText() + ">";
    ReadAttrs(named, shown, start);
    if (text_.Peek() == '>') {
      text_.Skip(1);
      auto* node = dynamic_cast<TlmxNode*>(&named);
      if (!node) text_.Fail("Неверное окончание тега " + shown);
      ParseContent(*node, depth, start);
    } else if (text_.Peek(1) == '>') {
      text_.Skip(2);  // "/>" or "?>"
    } else {
      text_.Fail("Неверное окончание тега " + shown);
    }
  }

  // Attributes up to the first of "/", ">" or "?" outside a value.
  void ReadAttrs(TlmxTag& tag, const std::string& shown, size_t start) {
    for (;;) {
      while (!text_.AtEnd() && !IsNameChar(text_.Peek()) && !IsTagEnd(text_.Peek())) text_.Skip(1);
      if (text_.AtEnd()) text_.Fail(kUnexpectedEnd + std::string("не закончен тег ") + shown, start);
      if (IsTagEnd(text_.Peek())) return;
      const std::string name = text_.ReadName();
      tag.SetAttr(name, ReadValue(name, shown));
    }
  }

  // A quoted value; two quotes in a row stand for one quote character.
  std::string ReadValue(const std::string& name, const std::string& shown) {
    const size_t at = text_.Pos();
    while (!text_.AtEnd() && text_.Peek() != '"' && text_.Peek() != '\'') {
      if (text_.Peek() == '<' || text_.Peek() == '>')
        text_.Fail("У атрибута " + name + " тега " + shown + " нет значения");
      text_.Skip(1);
    }
    if (text_.AtEnd()) text_.Fail(kUnexpectedEnd + std::string("нет значения атрибута ") + name, at);
    const char quote[] = {text_.Peek(), '\0'};
    text_.Skip(1);
    std::string value;
    for (;;) {
      const auto part = text_.ReadUpTo(quote);
      if (!part) text_.Fail(kUnexpectedEnd + std::string("не закрыто значение атрибута ") + name, at);
      value += *part;
      if (text_.Peek() != quote[0]) return value;
      value += quote[0];
      text_.Skip(1);
    }
  }

  TlmxText text_;
  const TlmxTagRegistry& classes_;
};

}  // namespace

TlmxTree::TlmxTree() : classes_(&TlmxTagClasses()) {}
TlmxTree::TlmxTree(const TlmxTagRegistry& classes) : classes_(&classes) {}

void TlmxTree::ParseUtf8(std::string_view text) {
  if (!IsValidUtf8(text)) throw ElmxTagParseException("Текст XML не в кодировке UTF-8");
  ClearChildren();
  Parser(text, *classes_).ParseDocument(*this);
}

void TlmxTree::ParseCp1251(std::string_view bytes) { ParseUtf8(Cp1251ToUtf8(bytes)); }

void TlmxTree::LoadFromFile(const std::filesystem::path& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) throw Exception("Невозможно прочитать файл " + path.string());
  ParseCp1251(bytes);
}

void TlmxTree::LoadFromStream(std::istream& in) {
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw Exception("Ошибка чтения XML-документа");
  ParseCp1251(bytes);
}

}  // namespace ks
