// The line-per-tag writer: every line is the indentation (one space per
// nesting level), the text and CR LF. Attribute values are written as they
// are, with quotes doubled; callers escape them when they need to.
#include <ostream>

#include "base/atomicfile.h"
#include "base/codepage.h"
#include "base/xml/lmxml.h"
#include "base/xml/lmxml_convert.h"

namespace ks {
namespace {

constexpr std::string_view kEol = "\r\n";

void Indent(std::string& out, int level) { out.append(static_cast<size_t>(level), ' '); }

}  // namespace

std::string TlmxTag::AttrsText() const {
  std::string out;
  for (const TlmxTagAttr& a : attrs_) {
    out += ' ';
    out += a.name;
    out += "=\"";
    for (char c : a.value) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

void TlmxTag::WriteLines(std::string& out, int level) const {
  Indent(out, level);
  out += OpeningText();
  out += AttrsText();
  out += ClosingText();
  out += kEol;
}

void TlmxNode::WriteLines(std::string& out, int level) const {
  Indent(out, level);
  out += OpeningText();
  out += AttrsText();
  const std::string close = "</" + Name() + ">";
  if (ChildCount() == 0) {
    out += text_.empty() ? "/>" : ">" + LmxEscape(text_) + close;
    out += kEol;
    return;
  }
  out += '>';
  out += kEol;
  for (const auto& child : Children()) child->WriteLines(out, level + 1);
  Indent(out, level);
  out += close;
  out += kEol;
}

void TlmxCDataTag::WriteLines(std::string& out, int level) const {
  Indent(out, level);
  out += OpeningText();
  out += kEol;
  for (const std::string& line : lines_) {
    out += line;
    out += kEol;
  }
  Indent(out, level);
  out += ClosingText();
  out += kEol;
}

void TlmxRootNode::WriteLines(std::string& out, int level) const {
  for (const auto& child : Children()) child->WriteLines(out, level);
}

std::string TlmxTree::SaveToString() const {
  std::string out;
  WriteLines(out, 0);
  return out;
}

std::string TlmxTree::SaveToBytes() const { return Utf8ToCp1251(SaveToString()); }

void TlmxTree::SaveToFile(const std::filesystem::path& path) const {
  WriteFileAtomically(path, SaveToBytes());
}

void TlmxTree::SaveToStream(std::ostream& out) const {
  const std::string bytes = SaveToBytes();
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw Exception("Ошибка записи XML-документа");
}

}  // namespace ks
