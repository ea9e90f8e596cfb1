#include "dictionaries/dictdescriptors.h"

#include "base/keytext.h"
#include "base/rucase.h"
#include "dictionaries/dictcalc.h"
#include "storage/cbdataset.h"
#include "storage/schema.h"

namespace ks {

const std::vector<DictDescriptor>& Dictionaries() {
  static const std::vector<DictDescriptor> kDicts = {
      {.table = "FIRM",
       .object = "Firm",
       .sheet = "shtFirm",
       .grid = "grdFirm",
       .columns = {{"SHRTNAME", "Краткое название", 160, "ISHTNAME"},
                   {"FULLNAME", "Полное название", 240, "IFULNAME"},
                   {"FSELF", "Плательщик (поставщик)", 90, "ISELF"},
                   {"INN", "ИНН", 100, "", ColumnKind::Inn},
                   {"KPP", "КПП", 90, "", ColumnKind::Kpp},
                   {"ADDRESS", "Адрес", 200},
                   {"BANK", "Банк", 200},
                   {"BIK", "БИК", 90},
                   {"CORDEP", "Кор. счет", 160, "", ColumnKind::CorrespondentAccount},
                   {"RASDEP", "Расчетный счет", 160, "", ColumnKind::SettlementAccount}},
       .name_field = "SHRTNAME",
       .caption_new = "Ввод информации о фирме",
       .caption_edit = "Изменение информации о фирме",
       .absent = "Фирмы",
       .question = "Удалить фирму из справочника ?",
       .refusal_before = "Фирма ",
       .refusal_field = "FULLNAME",
       .refusal_after = " используется в документах и не может быть удалена",
       .editor = DictEditorKind::Firm,
       .editor_name = "TfrmFirm",
       .print_name = "Фирмы"},
      {.table = "PEOPLE",
       .object = "People",
       .sheet = "shtPeople",
       .grid = "grdPeople",
       .columns = {{"FIO", "Ф.И.О.", 140, "INAME"},
                   {"SCNDNAME", "Фамилия", 120, "INAME"},
                   {"FSTNAME", "Имя", 100},
                   {"LASTNAME", "Отчество", 120},
                   {"DUTNAME", "Должность", 160},
                   {"TABNUM", "Табельный номер", 100}},
       .name_field = "SCNDNAME",
       .caption_new = "Ввод нового представителя",
       .caption_edit = "Изменение информации о представителе",
       .absent = "Представителя",
       .question = "Удалить представителя из справочника ?",
       .refusal_before = "Представитель ",
       .refusal_field = "FIO",
       .refusal_after = " не может быть удален",
       .editor = DictEditorKind::People,
       .editor_name = "TfrmPeople",
       .print_name = "Представители"},
      {.table = "MODEL",
       .object = "Model",
       .sheet = "shtModel",
       .grid = "grdModel",
       .columns = {{"FNAME", "Наименование", 260, "INAME"},
                   {"PRICE", "Цена", 90, "", ColumnKind::Money},
                   {"NDS", "НДС (%)", 70},
                   {"VOLNAME", "Единица измерения", 90},
                   {"GRPNAME", "Группа товаров", 140, "IGRPNAME"},
                   {"GTD", "№ таможенной декларации", 140},
                   {"NOTE1", "Примечание 1", 140},
                   {"NOTE2", "Примечание 2", 140}},
       .caption_new = "Ввод нового товара",
       .caption_edit = "Изменение информации о товаре",
       .absent = "Товара",
       .question = "Удалить товар из справочника ?",
       .refusal_before = "Товар ",
       .refusal_after = " используется в документах и не может быть удален",
       .editor = DictEditorKind::Model,
       .editor_name = "TfrmModel",
       .print_name = "Товары"},
      {.table = "TVOLUME",
       .object = "Volume",
       .sheet = "shtVolume",
       .grid = "grdtVolume",
       .columns = {{"FNAME", "Наименование", 200, "INAME"}, {"OKEI", "Код по ОКЕИ", 100}},
       .caption_new = "Ввод единицы измерения",
       .caption_edit = "Изменение единицы измерения",
       .absent = "Единицы измерения",
       .question = "Удалить единицу измерения из справочника ?",
       .refusal_before = "Единица измерения ",
       .refusal_after = " используется в документах и не может быть удалена",
       .editor = DictEditorKind::Name,
       .editor_name = "TfrmVolume",
       .print_name = "Единицы измерения"},
      {.table = "COUNTRY",
       .object = "Country",
       .sheet = "shtCountry",
       .grid = "grdCountry",
       .columns = {{"FNAME", "Наименование", 260, "INAME"}},
       .caption_new = "Ввод страны производителя",
       .caption_edit = "Изменение страны производителя",
       .absent = "Страны",
       .question = "Удалить страну из справочника ?",
       .refusal_before = "Страна ",
       .refusal_after = " используется в документах и не может быть удалена",
       .editor = DictEditorKind::Name,
       .editor_name = "TfrmCountry",
       .print_name = "Страна производитель"},
      {.table = "TGROUP",
       .object = "Group",
       .sheet = "shtGroup",
       .grid = "grdtGroup",
       .columns = {{"FNAME", "Наименование", 260, "INAME"}},
       .caption_new = "Ввод названия группы товаров",
       .caption_edit = "Изменение названия группы товаров",
       .absent = "Группы",
       .question = "Удалить группу из справочника ?",
       .refusal_before = "Группа ",
       .refusal_after = " используется в документах и не может быть удалена",
       .editor = DictEditorKind::Name,
       .editor_name = "TfrmGroup",
       .print_name = "Группы товаров"},
      {.table = "CURREXCH",
       .object = "CurrExch",
       .sheet = "shtCurrExch",
       .grid = "grdCurrExch",
       .columns = {{"FNAME", "Обозначение валюты", 160, "INAME"}, {"RATE", "Курс", 100}},
       .caption_new = "Ввод новой валюты",
       .caption_edit = "Изменение информации о валюте",
       .absent = "Валюты",
       .question = "Удалить валюту из справочника ?",
       .refusal_before = "Валюта\"",
       .refusal_after = "\" используется в документах и не может быть удалена",
       .editor = DictEditorKind::Currency,
       .editor_name = "TfrmCurrExch",
       .print_name = "Дополнительные валюты"},
      {.table = "DUTIES",
       .object = "Duties",
       .sheet = "shtDuties",
       .grid = "grdDuties",
       .columns = {{"FNAME", "Наименование", 260, "INAME"}},
       .caption_new = "Ввод должности",
       .caption_edit = "Изменение должности",
       .absent = "Должности",
       .question = "Удалить должность из справочника ?",
       .refusal_before = "Должность ",
       .refusal_after = " используется в справочниках организаций и не может быть удалена",
       .editor = DictEditorKind::Name,
       .editor_name = "TfrmDuties",
       .print_name = "Должности",
       .built_in_below_zero = true},
      {.table = "CLASCODE",
       .object = "ClasCode",
       .question = "Удалить код из справочника ?",
       .refusal_before = "код ",
       .refusal_after = " используется в документах и не может быть удален"},
      {.table = "OKATCODE",
       .object = "OkatCode",
       .question = "Удалить код из справочника ?",
       .refusal_before = "код ",
       .refusal_after = " используется в документах и не может быть удален"},
      {.table = "BANK",
       .object = "Bank",
       .columns = {{"NEWNUM", "БИК", 90, "IBIK"},
                   {"NAMEB", "Наименование", 300, "INAME"},
                   {"KSNP", "Кор. счет", 160, "ICORDEP"},
                   {"NNP", "Населенный пункт", 160}},
       .name_field = "NAMEB",
       .print_name = "Справочник банков",
       .rules = false},
  };
  return kDicts;
}

const DictDescriptor* FindDictionary(std::string_view table) {
  const TTableDef* def = TableDefByName(table);
  const std::string name = def ? def->name : RuUpper(table);
  for (const DictDescriptor& d : Dictionaries())
    if (name == d.table) return &d;
  return nullptr;
}

std::string RefusalText(const DictDescriptor& dictionary, TCBDataSet& row) {
  const std::string name = std::string_view(dictionary.refusal_field) == "FIO"
                               ? PeopleFio(row)
                               : row.FieldByName(dictionary.refusal_field).AsString();
  return dictionary.refusal_before + name + dictionary.refusal_after;
}

std::string RowName(const DictDescriptor& dictionary, TCBDataSet& row) {
  if (std::string_view(dictionary.refusal_field) == "FIO") return PeopleFio(row);
  return TrimRight(row.FieldByName(dictionary.name_field).AsString());
}

std::string DeleteQuestion(const DictDescriptor& dictionary, TCBDataSet& row) {
  const std::string question = dictionary.question;
  const std::string name = RowName(dictionary, row);
  if (name.empty()) return question;
  // The name goes after the noun: "Удалить товар «Чашка» из справочника ?".
  constexpr std::string_view kFrom = " из справочника";
  const size_t at = question.find(kFrom);
  if (at == std::string::npos) return question + " «" + name + "»";
  return question.substr(0, at) + " «" + name + "»" + question.substr(at);
}

bool IsBuiltInRow(const DictDescriptor& dictionary, TCBDataSet& row) {
  return dictionary.built_in_below_zero && row.FieldByName("UID").AsInteger() < 0;
}

}  // namespace ks
