#include "forms/dictionaries/dicteditorsqt.h"

#include <QPointer>

#include "dictionaries/dicteditors.h"
#include "forms/dictionaries/frmcurrexch.h"
#include "forms/dictionaries/frmdictname.h"
#include "forms/dictionaries/frmfirm.h"
#include "forms/dictionaries/frmmodel.h"
#include "forms/dictionaries/frmpeople.h"

namespace ks {
namespace {

constexpr const char* kNameTables[] = {"TGROUP", "COUNTRY", "DUTIES", "TVOLUME"};
constexpr const char* kAllTables[] = {"TGROUP", "COUNTRY", "DUTIES", "TVOLUME", "CURREXCH",
                                      "MODEL",  "PEOPLE",  "FIRM"};

}  // namespace

void RegisterQtDictEditors(TDataModules& m, const KindRegistry& kinds, QWidget* parent) {
  QPointer<QWidget> owner(parent);
  for (const char* table : kNameTables)
    SetDictEditor(table, [owner](TCBDataSet& ds, const EditorContext&) {
      return TfrmDictName(ds, owner).Run();
    });
  SetDictEditor("CURREXCH", [owner](TCBDataSet& ds, const EditorContext&) {
    return TfrmCurrExch(ds, owner).Run();
  });
  SetDictEditor("MODEL", [owner, &m](TCBDataSet& ds, const EditorContext& context) {
    return TfrmModel(ds, m, context, owner).Run();
  });
  SetDictEditor("PEOPLE", [owner, &m](TCBDataSet& ds, const EditorContext&) {
    return TfrmPeople(ds, m, owner).Run();
  });
  SetDictEditor("FIRM", [owner, &m, &kinds](TCBDataSet& ds, const EditorContext& context) {
    return TfrmFirm(ds, m, kinds, context, owner).Run();
  });
}

void UnregisterQtDictEditors() {
  for (const char* table : kAllTables) SetDictEditor(table, nullptr);
}

}  // namespace ks
