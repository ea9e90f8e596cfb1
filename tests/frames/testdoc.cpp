#include "testdoc.h"

#include "base/errors.h"

namespace ks::test {

TfmeTestDoc::TfmeTestDoc(const FrameContext& context) : TfmeDoc(context, kTestDocType) {
  AddValue(ControlKind::Edit, "NOTE");
  AddValue(ControlKind::ListCombo, "PAYTYPE", {}, {"почтой", "телеграфом", "электронно"});
  AddValue(ControlKind::Memo, "BASIS");
  AddValue(ControlKind::Check, "URGENT");
  AddValue(ControlKind::Date, "PAYDATE");
  AddValue(ControlKind::Float, "PRICE");
  AddValue(ControlKind::Lookup, "PEOPLEID", "PEOPLE");
  AddValue(ControlKind::Lookup, "EXT$AGENT", "FIRM");
}

void TfmeTestDoc::BeforeSave() {
  ++before_save_calls;
  if (on_before_save) on_before_save();
  if (abandon_save) Abort();
}

void TfmeTestDoc::StoreDocument() {
  TfmeDoc::StoreDocument();
  if (on_store) on_store();
}

void TfmeTestDoc::SaveDetails() {
  if (on_details) on_details();
  if (fail_details) throw Exception("Сбой записи строк документа");
  TfmeDoc::SaveDetails();
}

void TfmeTestDoc::Recalculate() {
  Sum().Reset();
  cost_.SetAll(FloatTaken(GetValue("PRICE")), std::nullopt, 0, false, true, 1, 0);
  Sum().AddCost(cost_);
}

void TfmeTestDoc::AddReportVariables(report::ReportVariables& vars) {
  vars.Set("Примечание", GetValue("NOTE"));
}

DocKind TestDocKind() {
  DocKind k;
  k.type = kTestDocType;
  k.settings_key = "TESTDOC";
  k.short_caption = "Тестовый документ";
  k.full_caption = "Тестовый документ";
  k.group_letter = 'A';
  k.archive_caption = "тестовых документов";
  k.accepts_fill = true;
  k.role_keys = "руководитель;бухгалтер;сотрудник1;сотрудник2";
  k.role_captions = "Руководитель организации;Бухгалтер;Сотрудник 1;Сотрудник 2";
  k.value_names = "FIRM;PARTNER;FDATE;STRNUM;NOTE";
  return k;
}

void RegisterTestKinds(KindRegistry& kinds, FrameRegistry& frames) {
  RegisterKind(kinds, frames, TestDocKind(), {"TfmeTestDoc", "TfmeDoc"}, MakeFrame<TfmeTestDoc>);
}

}  // namespace ks::test
