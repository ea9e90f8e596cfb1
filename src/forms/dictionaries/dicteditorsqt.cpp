#include "forms/dictionaries/dicteditorsqt.h"

#include <QPointer>

#include "dictionaries/dictdescriptors.h"
#include "dictionaries/dicteditors.h"
#include "forms/dictionaries/frmcurrexch.h"
#include "forms/dictionaries/frmdictname.h"
#include "forms/dictionaries/frmfirm.h"
#include "forms/dictionaries/frmmodel.h"
#include "forms/dictionaries/frmpeople.h"

namespace ks {
namespace {

// The dialog of each editor a descriptor names.
DictEditor QtEditor(DictEditorKind kind, TDataModules& m, const KindRegistry& kinds,
                    QPointer<QWidget> owner) {
  switch (kind) {
    case DictEditorKind::Name:
      return [owner](TCBDataSet& ds, const EditorContext&) { return TfrmDictName(ds, owner).Run(); };
    case DictEditorKind::Currency:
      return [owner](TCBDataSet& ds, const EditorContext&) { return TfrmCurrExch(ds, owner).Run(); };
    case DictEditorKind::Model:
      return [owner, &m](TCBDataSet& ds, const EditorContext& context) {
        return TfrmModel(ds, m, context, owner).Run();
      };
    case DictEditorKind::People:
      return [owner, &m](TCBDataSet& ds, const EditorContext&) { return TfrmPeople(ds, m, owner).Run(); };
    case DictEditorKind::Firm:
      return [owner, &m, &kinds](TCBDataSet& ds, const EditorContext& context) {
        return TfrmFirm(ds, m, kinds, context, owner).Run();
      };
    case DictEditorKind::None: break;
  }
  return nullptr;
}

}  // namespace

void RegisterQtDictEditors(TDataModules& m, const KindRegistry& kinds, QWidget* parent) {
  const QPointer<QWidget> owner(parent);
  for (const DictDescriptor& d : Dictionaries())
    if (DictEditor editor = QtEditor(d.editor, m, kinds, owner)) SetDictEditor(d.table, std::move(editor));
}

void UnregisterQtDictEditors() {
  for (const DictDescriptor& d : Dictionaries())
    if (d.editor != DictEditorKind::None) SetDictEditor(d.table, nullptr);
}

}  // namespace ks
