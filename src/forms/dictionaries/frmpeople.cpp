#include "forms/dictionaries/frmpeople.h"

#include "forms/widgets/qtconv.h"
#include "storage/datamodules.h"
#include "ui_frmpeople.h"

namespace ks {
namespace {

// The zero day serial: the minimum of the date edit, shown blank (no date).
const QDate kNoDate = ToQDate(0.0);

}  // namespace

TfrmPeople::TfrmPeople(TCBDataSet& dataset, TDataModules& m, QWidget* parent)
    : TDictEditorDialog(dataset, parent), ui_(std::make_unique<Ui::TfrmPeople>()) {
  ui_->setupUi(this);
  SetCaptionByState();
  ui_->lcbDuty->SetSource(m.dict.lists.ByTable("DUTIES"), "FNAME", QStringLiteral("-"));
  // No passport date is the minimum, shown blank, and is stored as none.
  ui_->edtPspDate->setMinimumDate(kNoDate);
  ui_->edtPspDate->setSpecialValueText(QStringLiteral(" "));
  LoadBoundFields();
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmPeople::~TfrmPeople() = default;

}  // namespace ks
