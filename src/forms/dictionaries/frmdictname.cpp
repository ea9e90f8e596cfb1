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
  has_okei_ = dataset.FindField("OKEI") != nullptr;
  ui_->lblOkei->setVisible(has_okei_);
  ui_->edtOkei->setVisible(has_okei_);
  TCBField& name = dataset.FieldByName("FNAME");
  ui_->edtName->setMaxLength(name.Size());
  ui_->edtName->setText(QString::fromStdString(name.AsString()));
  if (has_okei_) {
    TCBField& okei = dataset.FieldByName("OKEI");
    ui_->edtOkei->setMaxLength(okei.Size());
    ui_->edtOkei->setText(QString::fromStdString(okei.AsString()));
  }
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmDictName::~TfrmDictName() = default;

void TfrmDictName::WriteFields() {
  dataset().FieldByName("FNAME").SetAsString(ui_->edtName->text().toStdString());
  if (has_okei_) dataset().FieldByName("OKEI").SetAsString(ui_->edtOkei->text().toStdString());
}

}  // namespace ks
