#include "dictionaries/dictrules.h"

#include <memory>
#include <string>

#include "base/errors.h"
#include "base/keytext.h"
#include "base/settingkeys.h"
#include "base/userinterface.h"
#include "dictionaries/changends.h"
#include "dictionaries/dictdescriptors.h"
#include "dictionaries/dictevents.h"
#include "dictionaries/lookup.h"
#include "dictionaries/rangescope.h"
#include "storage/datamodules.h"
#include "storage/deletecheck.h"
#include "storage/identifiers.h"
#include "storage/openviews.h"

namespace ks {
namespace {

int g_currency_count = 0;

bool Browsing(const TCBDataSet& ds) { return ds.Active() && ds.State() == DataSetState::Browse; }

void RefreshIfBrowsing(TCBDataSet* ds) {
  if (ds && Browsing(*ds)) ds->Refresh();
}

// The name remembered before an edit, for the rename that follows.
struct RenameTracker {
  bool armed = false;
  int64_t uid = 0;
  std::string name;
};

bool Tracked(std::string_view table) { return table == "MODEL" || table == "TGROUP" || table == "TVOLUME"; }

void NullWhenZero(TCBDataSet& row, const char* field) {
  TCBField& f = row.FieldByName(field);
  if (!f.IsNull() && f.AsInteger() == 0) f.Clear();
}

void SetWhenNull(TCBDataSet& row, const char* field, const Value& value) {
  TCBField& f = row.FieldByName(field);
  if (f.IsNull()) f.SetValue(value);
}

// Every table object of a dictionary, both sets and the lookup twin.
template <class F>
void ForEachObject(TDataModules& m, std::string_view table, F&& f) {
  for (TTableSet* set : {&m.dict.lists, &m.dict.grids})
    if (TCBDataSet* ds = set->ByTable(table)) f(*ds);
  if (TCBDataSet* twin = m.find.FindTable(table)) f(*twin);
}

void RefreshTable(TDataModules& m, std::string_view table) {
  ForEachObject(m, table, [](TCBDataSet& ds) { RefreshIfBrowsing(&ds); });
}

void RedrawGoodsViews() {
  for (IOpenGoodsList* list : OpenFrames().goods_lists()) list->Redraw();
}

void ReplaceInGoodsViews(std::string_view key_field, int64_t key, std::string_view field,
                         const std::string& value) {
  for (IOpenGoodsList* list : OpenFrames().goods_lists())
    list->ReplaceInLines(key_field, Value(key), field, Value(value));
}

void PropagateRename(TDataModules& m, std::string_view table, int64_t uid, const std::string& name) {
  if (table == "MODEL") {
    ReplaceInGoodsViews("MODID", uid, "MODNAME", name);
  } else if (table == "TGROUP") {
    const int skipped = RewriteGroupName(m.find, uid, name);
    ReplaceInGoodsViews("GRPID", uid, "GRPNAME", name);
    if (skipped > 0) UI().Show(SkippedRowsText(skipped), MessageKind::Warning);
  }
  RefreshTable(m, table);
  if (table != "TVOLUME") RefreshTable(m, "MODEL");
  DictionaryEvents().Notify("MODEL");
  RedrawGoodsViews();
}

void InstallOn(TDataModules& m, TCBDataSet& ds, TCBDataSet* other, const DictDescriptor& info) {
  const std::string table = info.table;
  TdtmFind& find = m.find;
  TCBDataSet& lines = m.main.cbtLines();
  auto tracker = std::make_shared<RenameTracker>();

  ds.AfterAppend = [&find, tracker](TCBDataSet& d) {
    tracker->armed = false;
    NormaliseDictRow(d, find);
  };
  ds.BeforeEdit = [table, tracker](TCBDataSet& d) {
    const int64_t uid = d.FieldByName("UID").AsInteger();
    if (table == "DUTIES" && uid < 0)
      throw Exception("Должность " + d.FieldByName("FNAME").AsString() + " не может быть изменена");
    tracker->armed = Tracked(table);
    if (!tracker->armed) return;
    tracker->uid = uid;
    tracker->name = d.FieldByName("FNAME").AsString();
  };
  ds.AfterEdit = [&find](TCBDataSet& d) { NormaliseDictRow(d, find); };
  ds.BeforePost = [&find, &lines](TCBDataSet& d) {
    NormaliseDictRow(d, find);
    SetAutoIncBeforePost(lines, d);
  };
  ds.AfterCancel = [tracker](TCBDataSet&) { tracker->armed = false; };
  ds.AfterPost = [&m, other, table, tracker](TCBDataSet& d) {
    RefreshIfBrowsing(other);
    const int64_t uid = d.FieldByName("UID").AsInteger();
    if (tracker->armed) {
      tracker->armed = false;
      const std::string name = d.FieldByName("FNAME").AsString();
      if (tracker->uid > 0 && tracker->uid == uid && name != tracker->name)
        PropagateRename(m, table, uid, name);
    }
    if (table == "CURREXCH") ApplyCurrencyCount(d, uid);
    DictionaryEvents().Notify(table);
  };

  ds.BeforeDelete = [&find, info](TCBDataSet& d) {
    if (std::string_view(info.table) == "DUTIES" && d.FieldByName("UID").AsInteger() < 0) {
      if (!DeletePromptsEnabled()) Abort();
      throw Exception("Должность " + d.FieldByName("FNAME").AsString() + " не может быть удалена");
    }
    CheckDelete(d, find, DeleteQuestion(info, d), RefusalText(info, d));
  };
  ds.AfterDelete = [&find, other, table](TCBDataSet& d) {
    DeleteDetails(d, find);
    RefreshIfBrowsing(other);
    if (table == "CURREXCH") ApplyCurrencyCount(d);
    DictionaryEvents().Notify(table);
  };
  if (table == "CURREXCH") ds.AfterOpen = [](TCBDataSet& d) { ApplyCurrencyCount(d); };
}

}  // namespace

void NormaliseDictRow(TCBDataSet& row, TdtmFind& find) {
  const DictDescriptor* info = FindDictionary(row.TableName());
  if (!info) return;
  const std::string_view table = info->table;
  if (table == "MODEL") {
    for (const char* field : {"CURRID", "CNTRYID", "GRPID"}) NullWhenZero(row, field);
    SetWhenNull(row, "NSP", Value(true));
    row.FieldByName("GRPNAME").SetAsString(DictName(find, "TGROUP", row.FieldByName("GRPID").AsValue()));
  } else if (table == "PEOPLE") {
    SetWhenNull(row, "PSPDATE", Value::Date(0));
  } else if (table == "FIRM") {
    SetWhenNull(row, "FSELF", Value(true));
    SetWhenNull(row, "NO2NDSGN", Value(false));
    SetWhenNull(row, "NOSEAL", Value(false));
  }
}

int ApplyCurrencyCount(TCBDataSet& curr, std::optional<int64_t> posted) {
  int count = 0;
  const uint32_t here = curr.RecNo();
  for (curr.First(); !curr.Eof(); curr.Next()) ++count;
  if (here)
    curr.SetRecNo(here);
  else
    curr.First();

  if (count == 0)
    Set(keys::kDefCurrId, 0);
  else if (posted && Get(keys::kDefCurrId) == 0)
    Set(keys::kDefCurrId, *posted);
  g_currency_count = count;
  for (IOpenDocument* frame : OpenFrames().frames()) frame->ShowCurrencyControls(count > 0);
  return count;
}

int ExtraCurrencyCount() { return g_currency_count; }

int RewriteGroupName(TdtmFind& find, int64_t group, const std::string& name) {
  TCBDataSet* model = find.FindTable("MODEL");
  if (!model) throw Exception("cbtMODELFind not found");
  RangeScope scope(*model, "IGRPID", Str(static_cast<double>(group), 10));
  int skipped = 0;
  for (model->First(); !model->Eof(); model->Next()) {
    if (model->FieldByName("GRPNAME").AsString() == name) continue;
    if (model->RecordIsLocked()) {
      ++skipped;
      continue;
    }
    model->Edit();
    model->FieldByName("GRPNAME").SetAsString(name);
    model->Post();
  }
  return skipped;
}

void RefreshAllDictionaries(TDataModules& m) {
  for (const DictDescriptor& d : Dictionaries()) RefreshTable(m, d.table);
  if (TCBDataSet* curr = m.dict.lists.ByTable("CURREXCH"); curr && Browsing(*curr)) ApplyCurrencyCount(*curr);
  DictionaryEvents().Notify("");
  RedrawGoodsViews();
}

void InstallDictionaryRules(TDataModules& m) {
  for (const DictDescriptor& info : Dictionaries()) {
    if (!info.rules) continue;
    TCBDataSet* list = m.dict.lists.ByTable(info.table);
    TCBDataSet* grid = m.dict.grids.ByTable(info.table);
    if (list) InstallOn(m, *list, grid, info);
    if (grid) InstallOn(m, *grid, list, info);
  }
}

}  // namespace ks
