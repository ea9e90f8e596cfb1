#include "forms/dictionaries/frmpeople.h"

#include "storage/datamodules.h"
#include "ui_frmpeople.h"

namespace ks {

TfrmPeople::TfrmPeople(TCBDataSet& dataset, TDataModules& m, QWidget* parent)
    : TDictEditorDialog(dataset, parent), ui_(std::make_unique<Ui::TfrmPeople>()) {
  ui_->setupUi(this);
  SetCaptionByState();
  ui_->lcbDuty->SetSource(m.dict.lists.ByTable("DUTIES"), "FNAME", QStringLiteral("-"));
  LoadBoundFields();
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmPeople::~TfrmPeople() = default;

}  // namespace ks
