/*
 * Converts values to a one-line tagged text and back, and builds and parses the clipboard block of
 * rows from those texts. EncodeRowBlock writes the header lines, then each row through ksVarToRaw.
 * DecodeRowBlock first checks the database identifier and row set, and quietly gives nothing when
 * they differ. It then checks the field line, each row's value count and each raw value, and
 * raises an Exception that names the row.
 */
#include "documents/rowcopy.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/errors.h"
#include "base/numtext.h"
#include "base/rawform.h"

namespace ks {
namespace {

constexpr std::string_view kBreak = "\r\n";

// The shortest fixed text that reads back as the same number, with at
// least two decimals.
std::string FixedText(double x) {
  if (!std::isfinite(x)) throw Exception("Число " + FloatToStr(x) + " нельзя скопировать в буфер обмена");
  char buf[400];  // the longest fixed binary64 text is about 330 characters
  // With no precision given, to_chars writes the shortest fixed text that reads back as x. So 1.5
  // gives "1.5" and 2.0 gives "2", which the lines below pad to "1.50" and "2.00".
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  std::string text(buf, r.ptr);
  const size_t point = text.find('.');
  if (point == std::string::npos)
    text += ".00";
  else if (text.size() - point < 3)
    text += '0';
  return text;
}

[[noreturn]] void BadNumber(std::string_view raw) {
  throw Exception("Неверное число в скопированных строках: \"" + std::string(raw) + "\"");
}

double FixedNumber(std::string_view raw) {
  // Skips the F tag. The fixed format accepts no exponent, so "F1e5" stops at "e", fails the
  // whole-text check and is refused.
  const std::string_view t = raw.substr(1);
  double value = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::fixed);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(value)) BadNumber(raw);
  return value;
}

int64_t WholeNumber(std::string_view raw) {
  const std::string_view t = raw.substr(1);
  int64_t value = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), value);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) BadNumber(raw);
  return value;
}

// Always returns at least one part: "" gives {""}, and "a\t\tb" split on TAB gives {"a", "", "b"}.
// The separator must not be empty, or pos never advances.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  size_t pos = 0;
  for (;;) {
    const size_t end = text.find(separator, pos);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(pos));
      return parts;
    }
    parts.push_back(text.substr(pos, end - pos));
    pos = end + separator.size();
  }
}

// Values TAB-separated, the line ended by CR LF.
void AppendLine(std::string& out, const std::vector<std::string>& items) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += '\t';
    out += items[i];
  }
  out += kBreak;
}

// The items of a line; an empty line holds none when none are expected (a
// block without fields), and else one empty item (a single Null value).
std::vector<std::string_view> Items(std::string_view line, bool none_expected) {
  if (line.empty() && none_expected) return {};
  return Split(line, "\t");
}

[[noreturn]] void Damaged(const std::string& what) {
  throw Exception("Скопированные строки повреждены: " + what);
}

}  // namespace

std::string ksVarToRaw(const Value& value) {
  switch (value.type()) {
    case ValueType::Null:
    case ValueType::Empty: return {};
    case ValueType::Integer: return "I" + std::to_string(value.AsInt());
    case ValueType::Float: return "F" + FixedText(value.AsFloat());
    case ValueType::String: {
      std::string raw = StrToRaw(value.AsString());  // line breaks escaped as in "C"
      // Overwrites the first character of StrToRaw's text with the S tag; ksRawToVar hands the
      // whole raw text, tag included, back to RawToStr.
      raw[0] = 'S';
      return raw;
    }
    case ValueType::Boolean: return value.AsBool() ? "BT" : "BF";
    case ValueType::Date: break;
  }
  throw Exception("unsupported variant type for ksVarToRaw");
}

Value ksRawToVar(std::string_view raw) {
  if (raw.empty()) return Value();
  switch (raw[0]) {
    case 'B': return Value(raw.substr(1) == "T");
    case 'F': return Value(FixedNumber(raw));
    case 'I': return Value(WholeNumber(raw));
    case 'S': return Value(RawToStr(raw));
    default: throw Exception("unsupported variant type for ksRawToVar");
  }
}

std::string EncodeRowBlock(const RowBlock& block) {
  // Example: database 7, row set "goods", fields PRICE and QTY and one row {1.5, 3} give
  // "7\r\ngoods\r\nPRICE\tQTY\r\nF1.50\tI3\r\n".
  std::string out = std::to_string(block.database_id);
  out += kBreak;
  out += block.row_set;
  out += kBreak;
  AppendLine(out, block.fields);
  for (const std::vector<Value>& row : block.rows) {
    if (row.size() != block.fields.size())
      throw Exception("Число значений строки не совпадает с числом полей");
    std::vector<std::string> raws;
    raws.reserve(row.size());
    for (const Value& v : row) {
      std::string raw = ksVarToRaw(v);
      // A TAB left in a raw text would add an item, and on decoding the row's count would no
      // longer match the field line.
      std::replace(raw.begin(), raw.end(), '\t', ' ');
      raws.push_back(std::move(raw));
    }
    AppendLine(out, raws);
  }
  return out;
}

std::optional<RowBlock> DecodeRowBlock(std::string_view text, int64_t database_id, std::string_view row_set) {
  // An encoded block ends with CR LF. Dropping one trailing break keeps Split from adding an empty
  // last line that would read as a row.
  if (text.ends_with(kBreak)) text.remove_suffix(kBreak.size());
  const std::vector<std::string_view> lines = Split(text, kBreak);
  const std::optional<int64_t> id = lines.size() >= 2 ? ParseInt(lines[0]) : std::nullopt;
  // A block from another database or row set, or one whose first line is not a number, yields
  // nothing and raises no error.
  if (!id || *id != database_id || lines[1] != row_set) return std::nullopt;
  if (lines.size() < 3) Damaged("нет списка полей");

  RowBlock block;
  block.database_id = database_id;
  block.row_set = std::string(row_set);
  for (std::string_view name : Items(lines[2], true)) block.fields.emplace_back(name);
  for (size_t i = 3; i < lines.size(); ++i) {
    const std::vector<std::string_view> raws = Items(lines[i], block.fields.empty());
    // Rows count from 1: line index 3 is "строка 1".
    const std::string row_name = "строка " + std::to_string(i - 2);
    if (raws.size() != block.fields.size())
      Damaged(row_name + ": значений " + std::to_string(raws.size()) + ", а полей " +
              std::to_string(block.fields.size()));
    std::vector<Value> row;
    row.reserve(raws.size());
    for (std::string_view raw : raws) {
      try {
        row.push_back(ksRawToVar(raw));
      } catch (const Exception& e) {
        // A malformed raw value is raised again with the row it came from, so the whole paste
        // fails and no partial block is returned.
        Damaged(row_name + ": " + e.what());
      }
    }
    block.rows.push_back(std::move(row));
  }
  return block;
}

}  // namespace ks
