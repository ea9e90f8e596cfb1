#include "forms/dictionaries/dicteditordialog.h"

#include "dictionaries/dictdescriptors.h"
#include "dictionaries/rowbinding.h"
#include "forms/widgets/boundcontrol.h"
#include "forms/widgets/dictcombo.h"
#include "forms/widgets/guarded.h"
#include "storage/cbdataset.h"

namespace ks {

TDictEditorDialog::TDictEditorDialog(TCBDataSet& dataset, QWidget* parent)
    : TEditDialog(parent), dataset_(dataset) {}

bool TDictEditorDialog::IsNew() const { return dataset_.State() == DataSetState::Insert; }

void TDictEditorDialog::SetCaptionByState() {
  if (const DictDescriptor* info = FindDictionary(dataset_.TableName()))
    setWindowTitle(QString::fromUtf8(IsNew() ? info->caption_new : info->caption_edit));
}

void TDictEditorDialog::LoadBoundFields() {
  bound_ = BoundControlsOf(this);
  LoadRowValues(bound_, dataset_);
}

void TDictEditorDialog::WriteFields() { StoreRowValues(bound_, dataset_); }

int64_t TDictEditorDialog::Run() {
  uid_ = -1;
  exec();
  return uid_;
}

void TDictEditorDialog::accept() {
  if (!ConfirmTypedEntries(this) || !ConfirmClose()) return;
  const bool posted = RunGuarded([this] {
    WriteFields();
    dataset_.Post();
    uid_ = dataset_.FieldByName("UID").AsInteger();
  });
  if (posted) QDialog::accept();
}

void TDictEditorDialog::Dropped() {
  RunGuarded([this] {
    Cancelled();
    dataset_.Cancel();
  });
  uid_ = -1;
}

}  // namespace ks
