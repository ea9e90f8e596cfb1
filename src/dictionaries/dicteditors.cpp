#include "dictionaries/dicteditors.h"

#include <map>

#include "base/errors.h"
#include "dictionaries/dictdescriptors.h"
#include "storage/cbdataset.h"

namespace ks {
namespace {

std::map<std::string, DictEditor, std::less<>>& Editors() {
  static std::map<std::string, DictEditor, std::less<>> editors;
  return editors;
}

bool Editing(const TCBDataSet& ds) {
  return ds.State() == DataSetState::Edit || ds.State() == DataSetState::Insert;
}

}  // namespace

void SetDictEditor(std::string_view table, DictEditor editor) {
  if (editor)
    Editors()[std::string(table)] = std::move(editor);
  else
    Editors().erase(std::string(table));
}

int64_t OpenDictEditor(TCBDataSet& ds, const EditorContext& context) {
  const DictDescriptor* info = FindDictionary(ds.TableName());
  auto it = info ? Editors().find(info->table) : Editors().end();
  if (it == Editors().end()) {
    ds.Cancel();
    throw Exception("Нет окна редактирования для таблицы " + ds.TableName());
  }
  int64_t uid = -1;
  try {
    uid = it->second(ds, context);
  } catch (...) {
    if (Editing(ds)) ds.Cancel();
    throw;
  }
  if (Editing(ds)) {
    ds.Cancel();
    return -1;
  }
  return uid;
}

bool LocateUid(TCBDataSet& ds, int64_t uid) {
  if (!ds.IsEmpty() && ds.FieldByName("UID").AsInteger() == uid) return true;
  return ds.Locate("UID", {Value(uid)});
}

int64_t DictAdd(TCBDataSet& list, const std::string& typed, const EditorContext& context) {
  const DictDescriptor* info = FindDictionary(list.TableName());
  if (!info || !info->rules) throw Exception("Таблица " + list.TableName() + " не является справочником");
  list.Append();
  list.FieldByName(info->name_field).SetAsString(typed);
  if (std::string_view(info->table) == "PEOPLE" && context.firm)
    list.FieldByName("FIRMID").SetAsInteger(context.firm);
  return OpenDictEditor(list, context);
}

int64_t DictEdit(TCBDataSet& list, int64_t uid, const EditorContext& context) {
  if (!LocateUid(list, uid)) return -1;
  list.Edit();
  return OpenDictEditor(list, context);
}

bool DictDelete(TCBDataSet& list, int64_t uid) {
  if (!LocateUid(list, uid)) return false;
  list.Delete();
  return !LocateUid(list, uid);
}

}  // namespace ks
