#include "forms/dictionaries/frmdictname.h"

#include "dictionaries/dictdescriptors.h"
#include "storage/cbdataset.h"
#include "ui_frmdictname.h"

namespace ks {

TfrmDictName::TfrmDictName(TCBDataSet& dataset, QWidget* parent)
    : TDictEditorDialog(dataset, parent), ui_(std::make_unique<Ui::TfrmDictName>()) {
  ui_->setupUi(this);
  const DictDescriptor* dictionary = FindDictionary(dataset.TableName());
  setObjectName(dictionary && *dictionary->editor_name ? dictionary->editor_name : "TfrmDictName");
  SetCaptionByState();
  // The OKEI code shows for the units only.
  const bool has_okei = dataset.FindField("OKEI") != nullptr;
  ui_->lblOkei->setVisible(has_okei);
  ui_->edtOkei->setVisible(has_okei);
  LoadBoundFields();
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmDictName::~TfrmDictName() = default;

}  // namespace ks
