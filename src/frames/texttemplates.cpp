#include "frames/texttemplates.h"

#include "base/codepage.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/rucase.h"
#include "dictionaries/rangescope.h"
#include "storage/cbdataset.h"
#include "storage/identifiers.h"

namespace ks {
namespace {

std::string Key10(int64_t n) { return Str(static_cast<double>(n), 10); }

void RequireStorable(const std::string& text) {
  if (!TryUtf8ToCp1251(text)) throw Exception("Текст шаблона содержит символ, который нельзя сохранить");
}

}  // namespace

TextTemplates::TextTemplates(TCBDataSet& tmplt, TCBDataSet& lines, int doc_type, std::string field)
    : tmplt_(tmplt), lines_(lines), type_(doc_type), field_(RuUpper(field)) {
  if (field_.empty() || CharCount(field_) > kTemplateFieldWidth)
    throw Exception("Имя поля шаблона \"" + field + "\" должно иметь от 1 до 16 символов");
  if (!tmplt_.Active()) tmplt_.Open();
}

std::string TextTemplates::RangeKey() const { return Key10(type_) + PadRight(field_, kTemplateFieldWidth); }

std::vector<TextTemplate> TextTemplates::List() {
  std::vector<TextTemplate> list;
  tmplt_.Refresh();
  RangeScope scope(tmplt_, "IPRIMARY", RangeKey());
  for (tmplt_.First(); !tmplt_.Eof(); tmplt_.Next())
    list.push_back({tmplt_.FieldByName("UID").AsInteger(), tmplt_.FieldByName("FBODY").AsString()});
  return list;
}

bool TextTemplates::Find(int64_t uid) {
  tmplt_.Refresh();
  if (tmplt_.IndexName() != "IPRIMARY") tmplt_.SetIndexName("IPRIMARY");
  return tmplt_.FindKey(RangeKey() + Key10(uid));
}

int64_t TextTemplates::Add(const std::string& text) {
  RequireStorable(text);
  const int64_t uid = GetNextUID(lines_, "TMPLT");
  tmplt_.Append();
  try {
    tmplt_.FieldByName("UID").SetAsInteger(uid);
    tmplt_.FieldByName("DOCTYPE").SetAsInteger(type_);
    tmplt_.FieldByName("FLDNAME").SetAsString(field_);
    tmplt_.FieldByName("FBODY").SetAsString(text);
    tmplt_.Post();
  } catch (...) {
    tmplt_.Cancel();
    throw;
  }
  return uid;
}

bool TextTemplates::Update(int64_t uid, const std::string& text) {
  RequireStorable(text);
  if (!Find(uid)) return false;
  tmplt_.Edit();
  try {
    tmplt_.FieldByName("FBODY").SetAsString(text);
    tmplt_.Post();
  } catch (...) {
    tmplt_.Cancel();
    throw;
  }
  return true;
}

bool TextTemplates::Delete(int64_t uid) {
  if (!Find(uid)) return false;
  tmplt_.Delete();
  return true;
}

std::optional<std::string> TextTemplates::Text(int64_t uid) {
  if (!Find(uid)) return std::nullopt;
  return tmplt_.FieldByName("FBODY").AsString();
}

}  // namespace ks
