/*
 * Builds BANK rows for the import. The constructor takes BANK's field list from the schema,
 * leaving out UID and CH_B, and records each field's text width and whether it is a date. SetText
 * then turns every text into something the tables can store and counts each change in the shared
 * BankDirectory, and SetDerived fills the two computed fields. The builder keeps a reference to
 * the directory, so the directory must outlive it.
 */
#include "service/bankimport_rows.h"

#include "base/codepage.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/rucase.h"
#include "storage/schema.h"

namespace ks::bankimport {

RowBuilder::RowBuilder(BankDirectory& directory) : directory_(directory) {
  const TTableDef* def = TableDefByName("BANK");
  if (!def) throw Exception("В схеме нет таблицы BANK");
  // The field list is cleared first, so a directory that is handed to a second builder does not
  // end up with its fields listed twice.
  directory_.fields.clear();
  for (const TFieldDef& f : def->fields) {
    if (f.name == "UID" || f.name == "CH_B") continue;
    directory_.fields.push_back(f.name);
    widths_.push_back(f.type == FieldType::String ? f.size : 0);
    dates_.push_back(f.type == FieldType::Date);
  }
}

int RowBuilder::Index(std::string_view field) const {
  for (size_t i = 0; i < directory_.fields.size(); ++i)
    if (SameText(directory_.fields[i], field)) return static_cast<int>(i);
  return -1;
}

void RowBuilder::SetText(std::vector<Value>& row, int index, std::string_view text) {
  std::string value = TrimRight(text);
  // The replacement is counted before the width check, so a single value can add to both
  // replaced_values and cut_values.
  if (!TryUtf8ToCp1251(value)) {
    value = Cp1251ToUtf8(Utf8ToCp1251Lossy(value));
    ++directory_.replaced_values;
  }
  const size_t width = static_cast<size_t>(widths_[index]);
  // Width is counted in characters, not bytes. For example, with width 5 the text "Банк Рос" (8
  // characters) is cut to "Банк " and then trimmed to "Банк".
  if (width > 0 && CharCount(value) > width) {
    value = TrimRight(CutChars(value, width));
    ++directory_.cut_values;
  }
  row[index] = Value(std::move(value));
}

void RowBuilder::SetText(std::vector<Value>& row, std::string_view field, std::string_view text) {
  const int index = Index(field);
  if (index < 0) throw Exception("В таблице BANK нет поля " + std::string(field));
  SetText(row, index, text);
}

void RowBuilder::SetDerived(std::vector<Value>& row, std::string_view namep, std::string_view nnp,
                            std::string_view vkey) {
  SetText(row, "NAMEB", BankNameB(namep, nnp));
  SetText(row, "VKEY_B", BankVkeyB(TrimRight(vkey)));
}

}  // namespace ks::bankimport
