// Text templates ("Шаблоны"): stored texts a text field of a document kind
// offers, one TMPLT row each (UID from the identifier table, DOCTYPE the
// kind's type code, FLDNAME the field's name, FBODY the text), listed by
// the tag IPRIMARY in the range Str(DOCTYPE,10) + FLDNAME padded to its 16
// characters (so "NOTE" does not list the texts of "NOTES").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ks {

class TCBDataSet;

inline constexpr const char* kNewTemplateText = "<Новый шаблон>";
inline constexpr size_t kTemplateFieldWidth = 16;

struct TextTemplate {
  int64_t uid = 0;
  std::string text;
  bool operator==(const TextTemplate&) const = default;
};

class TextTemplates {
 public:
  // `tmplt` is the TMPLT table, `lines` the identifier table. A field name
  // longer than 16 characters is refused.
  TextTemplates(TCBDataSet& tmplt, TCBDataSet& lines, int doc_type, std::string field);

  std::vector<TextTemplate> List();
  // "Добавить": a new row with the text; its UID.
  int64_t Add(const std::string& text = kNewTemplateText);
  // Posts an edited text; false when the row is gone.
  bool Update(int64_t uid, const std::string& text);
  // "Удалить"; false when the row is gone.
  bool Delete(int64_t uid);
  // The text "ОК" returns; nothing when the row is gone.
  std::optional<std::string> Text(int64_t uid);

 private:
  // Positions the table on the row of the kind, field and UID.
  bool Find(int64_t uid);
  std::string RangeKey() const;

  TCBDataSet& tmplt_;
  TCBDataSet& lines_;
  int type_;
  std::string field_;
};

}  // namespace ks
