#include "dictionaries/dicttables.h"

#include "base/rucase.h"
#include "dictionaries/dictcalc.h"
#include "storage/cbdataset.h"
#include "storage/schema.h"

namespace ks {

const std::vector<DictInfo>& Dictionaries() {
  static const std::vector<DictInfo> kDicts = {
      {"FIRM", "Firm", "shtFirm", "grdFirm", "SHRTNAME", "Ввод информации о фирме",
       "Изменение информации о фирме", "Удалить фирму из справочника ?", "Фирма ", "FULLNAME",
       " используется в документах и не может быть удалена"},
      {"PEOPLE", "People", "shtPeople", "grdPeople", "SCNDNAME", "Ввод нового представителя",
       "Изменение информации о представителе", "Удалить представителя из справочника ?",
       "Представитель ", "FIO", " не может быть удален"},
      {"MODEL", "Model", "shtModel", "grdModel", "FNAME", "Ввод нового товара",
       "Изменение информации о товаре", "Удалить товар из справочника ?", "Товар ", "FNAME",
       " используется в документах и не может быть удален"},
      {"TVOLUME", "Volume", "shtVolume", "grdtVolume", "FNAME", "Ввод единицы измерения",
       "Изменение единицы измерения", "Удалить еденицу измерения из справочника ?",
       "Еденица измерения ", "FNAME", " используется в документах и не может быть удалена"},
      {"COUNTRY", "Country", "shtCountry", "grdCountry", "FNAME", "Ввод страны производителя",
       "Изменение страны производителя", "Удалить страну из справочника ?", "Страна ", "FNAME",
       " используется в документах и не может быть удалена"},
      {"TGROUP", "Group", "shtGroup", "grdtGroup", "FNAME", "Ввод названия группы товаров",
       "Изменение названия группы товаров", "Удалить группу из справочника ?", "Группа ", "FNAME",
       " используется в документах и не может быть удалена"},
      {"CURREXCH", "CurrExch", "shtCurrExch", "grdCurrExch", "FNAME", "Ввод новой валюты",
       "Изменение информации о валюте", "Удалить валюту из справочника ?", "Валюта\"", "FNAME",
       "\" используется в документах и не может быть удалена"},
      {"DUTIES", "Duties", "shtDuties", "grdDuties", "FNAME", "Ввод должности",
       "Изменение должности", "Удалить должность из справочника ?", "Должность ", "FNAME",
       " используется в справочниках организаций и не может быть удалена"},
      {"CLASCODE", "ClasCode", "", "", "FNAME", "", "", "Удалить код из справочника ?", "код ", "FNAME",
       " используется в документах и не может быть удален"},
      {"OKATCODE", "OkatCode", "", "", "FNAME", "", "", "Удалить код из справочника ?", "код ", "FNAME",
       " используется в документах и не может быть удален"},
  };
  return kDicts;
}

const DictInfo* DictInfoOf(std::string_view table) {
  const TTableDef* def = TableDefByName(table);
  const std::string name = def ? def->name : RuUpper(table);
  for (const DictInfo& d : Dictionaries())
    if (name == d.table) return &d;
  return nullptr;
}

const DictInfo* DictInfoOfSheet(std::string_view sheet) {
  for (const DictInfo& d : Dictionaries())
    if (SameText(d.sheet, sheet) && *d.sheet) return &d;
  return nullptr;
}

std::string RefusalText(const DictInfo& info, TCBDataSet& row) {
  const std::string name = std::string_view(info.refusal_field) == "FIO"
                               ? PeopleFio(row)
                               : row.FieldByName(info.refusal_field).AsString();
  return info.refusal_before + name + info.refusal_after;
}

}  // namespace ks
