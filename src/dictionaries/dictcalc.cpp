#include "dictionaries/dictcalc.h"

#include "base/codepage.h"
#include "base/keytext.h"
#include "base/rucase.h"
#include "dictionaries/lookup.h"
#include "storage/cbdataset.h"

namespace ks {
namespace {

std::string FirstChar(std::string_view text) {
  if (text.empty()) return {};
  size_t pos = 0;
  DecodeUtf8(text, pos);
  return std::string(text.substr(0, pos));
}

std::string Text(TCBDataSet& ds, const char* field) { return Trim(ds.FieldByName(field).AsString()); }

}  // namespace

std::string FioOf(std::string_view surname, std::string_view first_name, std::string_view patronymic) {
  std::string out = Trim(surname);
  for (std::string_view part : {first_name, patronymic}) {
    const std::string initial = FirstChar(Trim(part));
    if (initial.empty()) continue;
    if (!out.empty()) out += ' ';
    out += initial + ".";
  }
  return out;
}

std::string PeopleFio(TCBDataSet& people) {
  return FioOf(Text(people, "SCNDNAME"), Text(people, "FSTNAME"), Text(people, "LASTNAME"));
}

std::string PeopleDutyName(TCBDataSet& people, TdtmFind& find) {
  const Value duty = people.FieldByName("DUTID").AsValue();
  if (duty.IsNull()) return {};
  return DictName(find, "DUTIES", duty);
}

std::string ModelVolumeName(TCBDataSet& model, TdtmFind& find) {
  return DictName(find, "TVOLUME", model.FieldByName("VOLID").AsValue());
}

bool IsFirmCalcField(std::string_view name) {
  return SameText(name, "WINN") || SameText(name, "WKPP") || SameText(name, "OFKNAME");
}

std::string FirmCalcField(TCBDataSet& firm, std::string_view name) {
  auto prefixed = [&](const char* prefix, const char* field) {
    const std::string value = firm.FieldByName(field).AsString();
    return value.empty() ? std::string() : prefix + value;
  };
  const std::string wkpp = prefixed("КПП ", "KPP");
  if (SameText(name, "WINN")) return prefixed("ИНН ", "INN");
  if (SameText(name, "WKPP")) return wkpp;
  if (SameText(name, "OFKNAME")) {
    std::string out = wkpp.empty() ? std::string() : wkpp + " ";
    out += firm.FieldByName("FULLNAME").AsString();
    const std::string dep = firm.FieldByName("OFKDEP").AsString();
    if (!dep.empty()) out += " л/сч. " + dep;
    return out;
  }
  throw Exception("Нет вычисляемого поля " + std::string(name));
}

const std::vector<FieldLabel>& FirmDisplayLabels() {
  static const std::vector<FieldLabel> kLabels = {
      {"WINN", "Поле_ИНН"},
      {"WKPP", "Поле_КПП"},
      {"OFKNAME", "Полное_название_ОФК"},
      {"FULLNAME", "Полное_название"},
      {"ADDRESS", "Адрес"},
      {"RASDEP", "Расчетный_счет"},
      {"CORDEP", "Кор._счет"},
      {"BANK", "Банк"},
      {"INN", "ИНН"},
      {"KPP", "КПП"},
      {"OKONH", "Код_по_ОКВЭД"},
      {"OKPO", "Код_по_ОКПО"},
      {"BIK", "БИК"},
      {"CARGO", "Грузоотправитель"},
  };
  return kLabels;
}

std::string FirmFieldOfLabel(std::string_view name) {
  for (const FieldLabel& l : FirmDisplayLabels())
    if (SameText(l.label, name) || SameText(l.field, name)) return l.field;
  return {};
}

Value FirmFieldValue(TCBDataSet& firm, std::string_view name) {
  std::string field = FirmFieldOfLabel(name);
  if (field.empty()) field = std::string(name);
  if (IsFirmCalcField(field)) return Value(FirmCalcField(firm, field));
  return firm.FieldByName(field).AsValue();
}

}  // namespace ks
