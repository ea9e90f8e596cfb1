/*
 * Writes a firm's report variables: its stored fields and three computed ones under their display
 * labels, then the caption and signer fields of each role of the kind. The firm and signer are
 * found by UID on the IPRIMARY tag of the FIND module's tables. Each role's FIRMREP record is read
 * from its IFIELD range. SetChiefVariables copies the own firm's role captions back with Get, so
 * it must run after SetPartyVariables has filled the "Фирма" prefix.
 */
#include "frames/reportvars.h"

#include <string>

#include "base/errors.h"
#include "base/keytext.h"
#include "base/rucase.h"
#include "dictionaries/dictcalc.h"
#include "dictionaries/firmreps.h"
#include "dictionaries/rangescope.h"
#include "documents/kinds.h"
#include "storage/cbdataset.h"
#include "storage/datamodules.h"

namespace ks {
namespace {

constexpr const char* kCaptionVariable = "Наименование_должности";

// The signer's fields the templates read, by the names they use.
enum class PersonValue { Stored, Fio, DutyName };
// Stored values are read from the field of that name; Fio and DutyName are computed from the
// current PEOPLE record.
struct PersonField {
  const char* name;
  PersonValue kind = PersonValue::Stored;
};
// Each entry becomes one variable per role, named after the field.
constexpr PersonField kPersonFields[] = {
    {"SCNDNAME"},
    {"FSTNAME"},
    {"LASTNAME"},
    {"FIO", PersonValue::Fio},
    {"DUTNAME", PersonValue::DutyName},
    {"TABNUM"},
    {"ADDRESS"},
    {"PSPSER"},
    {"PSPNUM"},
    {"PSPGIVE"},
    {"PSPDATE"},
};

// The roles whose captions "Фирма.Должность_..." repeat.
constexpr std::pair<const char*, const char*> kChiefRoles[] = {
    {"руководитель", "Должность_руководителя"},
    {"бухгалтер", "Должность_бухгалтера"},
    {"кассир", "Должность_кассира"},
};

std::string Key10(int64_t n) { return Str(static_cast<double>(n), 10); }

TCBDataSet& Twin(TdtmFind& find, const char* table) {
  TCBDataSet* twin = find.FindTable(table);
  if (!twin) throw Exception(std::string("Таблица ") + table + " не открыта");
  if (!twin->Active()) twin->Open();
  return *twin;
}

// Leaves the dataset on IPRIMARY. A UID of 0 or less returns false without searching, which is how
// a role without a FIRMREP record ends up with no signer.
bool FindByUid(TCBDataSet& twin, int64_t uid) {
  twin.Refresh();
  if (twin.IndexName() != "IPRIMARY") twin.SetIndexName("IPRIMARY");
  return uid > 0 && twin.FindKey(Key10(uid));
}

std::string LabelOf(const std::string& field) {
  for (const FieldLabel& l : FirmDisplayLabels())
    if (SameText(l.field, field)) return l.label;
  return field;
}

void SetFirmFields(report::ReportVariables& vars, const std::string& prefix, int64_t firm, TdtmFind& find) {
  TCBDataSet& firms = Twin(find, "FIRM");
  const bool found = FindByUid(firms, firm);
  std::vector<std::string> fields;
  for (const TCBField& f : firms.Fields())
    if (!f.Calculated()) fields.push_back(f.FieldName());
  // These names are not stored fields; FirmFieldValue computes them.
  for (const char* calc : {"WINN", "WKPP", "OFKNAME"}) fields.emplace_back(calc);
  for (const std::string& field : fields)
    vars.Set(prefix + "." + LabelOf(field), found ? FirmFieldValue(firms, field) : Value());
}

Value PersonFieldValue(TCBDataSet& people, const PersonField& f, TdtmFind& find) {
  switch (f.kind) {
    case PersonValue::Fio: return Value(PeopleFio(people));
    case PersonValue::DutyName: return Value(PeopleDutyName(people, find));
    case PersonValue::Stored: break;
  }
  const Value v = people.FieldByName(f.name).AsValue();
  // A Null stored value becomes an empty text, the same value as for a missing signer.
  return v.IsNull() ? Value(std::string()) : v;
}

void SetRoleFields(report::ReportVariables& vars, const std::string& prefix, int64_t firm,
                   const DocKind& kind, TdtmFind& find) {
  TCBDataSet& reps = Twin(find, "FIRMREP");
  TCBDataSet& people = Twin(find, "PEOPLE");
  for (const std::string& role : kind.RoleKeyList()) {
    // This default caption is replaced whenever the FIRMREP record exists, even by an empty
    // FDUTCAPT.
    std::string caption = kind.RoleCaption(role);
    int64_t person = 0;
    {
      // The braces end the range before the PEOPLE lookup below.
      RangeScope scope(reps, "IFIELD", RepKey(firm, kind.type, role));
      reps.First();
      if (!reps.Eof()) {
        caption = TrimRight(reps.FieldByName("FDUTCAPT").AsString());
        person = reps.FieldByName("PEOPLE").AsInteger();
      }
    }
    const std::string role_prefix = prefix + "." + role + ".";
    vars.Set(role_prefix + kCaptionVariable, Value(caption));
    // person stays 0 without a FIRMREP record, so every signer field becomes an empty text.
    const bool found = FindByUid(people, person);
    for (const PersonField& f : kPersonFields)
      vars.Set(role_prefix + f.name, found ? PersonFieldValue(people, f, find) : Value(std::string()));
  }
}

}  // namespace

void SetPartyVariables(report::ReportVariables& vars, std::string_view prefix, int64_t firm,
                       const DocKind& kind, TdtmFind& find) {
  const std::string p(prefix);
  SetFirmFields(vars, p, firm, find);
  SetRoleFields(vars, p, firm, kind, find);
}

void SetChiefVariables(report::ReportVariables& vars, const DocKind& kind) {
  const std::vector<std::string> roles = kind.RoleKeyList();
  for (const auto& [role, name] : kChiefRoles) {
    bool has = false;
    // The role name is matched against every role key of the kind with SameText.
    for (const std::string& r : roles) has = has || SameText(r, role);
    const std::string caption_name = std::string("Фирма.") + role + "." + kCaptionVariable;
    // For a kind with the roles "руководитель" and "бухгалтер" but no "кассир",
    // Фирма.Должность_кассира is set to an empty text.
    vars.Set(std::string("Фирма.") + name, has ? vars.Get(caption_name) : Value(std::string()));
  }
}

}  // namespace ks
