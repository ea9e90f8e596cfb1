#include "base/complexlist.h"

#include "base/errors.h"
#include "base/rawform.h"
#include "base/rucase.h"
#include "base/textlines.h"

namespace ks {
namespace {

std::string_view NameOf(std::string_view line) {
  const size_t eq = line.find('=');
  return eq == std::string_view::npos ? std::string_view() : line.substr(0, eq);
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

void ComplexList::LoadFromMemo(std::string_view memo) { lines_ = SplitLines(memo); }

std::string ComplexList::MemoText() const { return JoinLines(lines_); }

int ComplexList::IndexOfName(std::string_view name) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const std::string_view line_name = NameOf(lines_[i]);
    if (!line_name.empty() && SameText(line_name, name)) return static_cast<int>(i);
  }
  return -1;
}

std::string ComplexList::Raw(std::string_view name) const {
  const int i = IndexOfName(name);
  if (i < 0) return {};
  const std::string& line = lines_[i];
  return line.substr(line.find('=') + 1);
}

void ComplexList::SetRaw(std::string_view name, std::string_view raw) {
  if (name.empty() || name.find('=') != std::string_view::npos || HasLineBreak(name))
    throw Exception("Недопустимое имя значения документа: \"" + std::string(name) + "\"");
  if (HasLineBreak(raw)) throw Exception("Значение \"" + std::string(name) + "\" содержит перевод строки");
  const int i = IndexOfName(name);
  if (raw.empty()) {
    if (i >= 0) lines_.erase(lines_.begin() + i);
    return;
  }
  std::string line = std::string(name) + "=" + std::string(raw);
  if (i >= 0)
    lines_[i] = std::move(line);
  else
    lines_.push_back(std::move(line));
}

void ComplexList::RemoveIf(const std::function<bool(std::string_view name)>& pred) {
  std::erase_if(lines_, [&](const std::string& line) {
    const std::string_view name = NameOf(line);
    return !name.empty() && pred(name);
  });
}

int32_t ComplexList::ComplexInt(std::string_view name) const { return RawToInt(Raw(name)); }
void ComplexList::SetComplexInt(std::string_view name, int32_t value) { SetRaw(name, IntToRaw(value)); }

std::string ComplexList::ComplexStr(std::string_view name) const { return RawToStr(Raw(name)); }
void ComplexList::SetComplexStr(std::string_view name, std::string_view value) {
  SetRaw(name, StrToRaw(value));
}

double ComplexList::ComplexFloat(std::string_view name) const { return RawToFloat(Raw(name)); }
void ComplexList::SetComplexFloat(std::string_view name, double value) { SetRaw(name, FloatToRaw(value)); }

double ComplexList::ComplexDate(std::string_view name) const { return RawToDate(Raw(name)); }
void ComplexList::SetComplexDate(std::string_view name, double serial) { SetRaw(name, DateToRaw(serial)); }

bool ComplexList::ComplexBool(std::string_view name) const { return RawToBool(Raw(name)); }
void ComplexList::SetComplexBool(std::string_view name, bool value) { SetRaw(name, BoolToRaw(value)); }

Value ComplexList::ComplexValue(std::string_view name) const { return RawToVar(Raw(name)); }
void ComplexList::SetComplexValue(std::string_view name, const Value& value) {
  SetRaw(name, VarToRaw(value));
}

Value ComplexValueOfMemo(std::string_view memo, std::string_view name) {
  ComplexList list;
  list.LoadFromMemo(memo);
  return list.ComplexValue(name);
}

}  // namespace ks
