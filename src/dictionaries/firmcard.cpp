#include "dictionaries/firmcard.h"

#include "base/errors.h"
#include "base/keytext.h"
#include "base/settingkeys.h"
#include "dictionaries/controlkeys.h"
#include "dictionaries/dictevents.h"
#include "dictionaries/rangescope.h"
#include "storage/datamodules.h"
#include "storage/identifiers.h"

namespace ks {

const std::vector<const char*>& FirmTextFields() {
  static const std::vector<const char*> kFields = {"SHRTNAME", "FULLNAME", "ADDRESS", "CARGO",   "INN",
                                                   "KPP",      "OKONH",    "OKPO",    "RASDEP",  "BANK",
                                                   "CORDEP",   "BIK",      "CUSTOM1", "CUSTOM2", "OFKDEP",
                                                   "OFKORG",   "OFKCODE",  "OFKINN",  "OSB",     "NBUDG"};
  return kFields;
}

const std::vector<const char*>& FirmFlagFields() {
  static const std::vector<const char*> kFields = {"FSELF", "NO2NDSGN", "NOSEAL"};
  return kFields;
}

const std::vector<const char*>& FirmTreasuryFields() {
  static const std::vector<const char*> kFields = {"OFKDEP", "OFKORG", "OFKCODE", "OFKINN", "OSB", "NBUDG"};
  return kFields;
}

std::string FirmValues::Get(const std::string& field) const {
  auto it = text.find(field);
  return it == text.end() ? std::string() : it->second;
}

TFirmCard::TFirmCard(TCBDataSet& firm, TDataModules& modules, bool own_firm)
    : firm_(firm), modules_(modules), own_firm_(own_firm), is_new_(firm.State() == DataSetState::Insert) {
  if (firm.State() != DataSetState::Insert && firm.State() != DataSetState::Edit)
    throw Exception("Карточка фирмы открывается только при вводе или изменении записи");
  TCBField& uid = firm_.FieldByName("UID");
  if (uid.IsNull()) uid.SetAsInteger(GetNextUID(modules_.main.cbtLines(), firm_.TableName()));
  uid_ = uid.AsInteger();
}

std::string TFirmCard::Caption() const {
  return is_new_ ? "Ввод информации о фирме" : "Изменение информации о фирме";
}

std::string TFirmCard::CargoLabel() const {
  return own_firm_ ? "Грузоотправитель и его адрес :" : "Грузополучатель и его адрес :";
}

int TFirmCard::AccountDigits() {
  const int64_t digits = Get(keys::kDepDigits);
  return digits > 0 && digits <= 50 ? static_cast<int>(digits) : 20;
}

FirmValues TFirmCard::Read() const {
  FirmValues v;
  for (const char* f : FirmTextFields()) v.text[f] = firm_.FieldByName(f).AsString();
  for (const char* f : FirmFlagFields()) v.flags[f] = firm_.FieldByName(f).AsBoolean();
  return v;
}

FirmOkCheck TFirmCard::CheckNames(const std::string& full_name, const std::string& short_name) {
  if (Trim(full_name).empty()) return FirmOkCheck::AskNoFullName;
  if (Trim(short_name).empty()) return FirmOkCheck::AskNoShortName;
  return FirmOkCheck::Close;
}

std::string TFirmCard::QuestionOf(FirmOkCheck check) {
  switch (check) {
    case FirmOkCheck::AskNoShortName: return "Не введено краткое название фирмы, сохранить изменения ?";
    case FirmOkCheck::AskNoFullName: return "Не введено полное название фирмы, сохранить изменения ?";
    case FirmOkCheck::Close: break;
  }
  return {};
}

void TFirmCard::Write(const FirmValues& values) {
  for (const auto& [field, text] : values.text) firm_.FieldByName(field).SetAsString(text);
  for (const auto& [field, on] : values.flags) firm_.FieldByName(field).SetAsBoolean(on);
}

int64_t TFirmCard::Accept(const FirmValues& values) {
  Write(values);
  firm_.Post();
  return firm_.FieldByName("UID").AsInteger();
}

void TFirmCard::Cancel() {
  if (is_new_) DeleteFirmAttachments(modules_, uid_);
  firm_.Cancel();
}

void DeleteFirmAttachments(TDataModules& m, int64_t firm) {
  const std::string key = Str(static_cast<double>(firm), 10);
  // Representative rows first: they refer to the employees.
  for (auto [table, tag] : {std::pair{"FIRMREP", "IFIELD"}, std::pair{"PEOPLE", "INAME"}}) {
    TCBDataSet* twin = m.find.FindTable(table);
    if (!twin) throw Exception(std::string("cbt") + table + "Find not found");
    RangeScope scope(*twin, tag, key);
    for (twin->First(); !twin->IsEmpty() && !twin->Eof();) twin->Delete();
  }
  for (TTableSet* set : {&m.dict.lists, &m.dict.grids})
    if (TCBDataSet* people = set->ByTable("PEOPLE"); people && people->State() == DataSetState::Browse)
      people->Refresh();
  if (TCBDataSet& reps = *m.main.tables.ByTable("FIRMREP");
      reps.Active() && reps.State() == DataSetState::Browse)
    reps.Refresh();
  DictionaryEvents().Notify("PEOPLE");
}

NumberState InnState(const std::string& inn) {
  if (inn.empty()) return NumberState::Plain;
  return InnValid(inn) ? NumberState::Valid : NumberState::Invalid;
}

NumberState KppState(const std::string& kpp) {
  if (kpp.empty()) return NumberState::Plain;
  return KppFormValid(kpp) ? NumberState::Valid : NumberState::Invalid;
}

}  // namespace ks
