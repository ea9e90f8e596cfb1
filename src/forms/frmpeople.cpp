#include "forms/frmpeople.h"

#include "storage/datamodules.h"
#include "ui_frmpeople.h"

namespace ks {
namespace {

// The text fields and their edits.
struct Bound {
  const char* field;
  QLineEdit* Ui::TfrmPeople::*edit;
};
constexpr Bound kTexts[] = {
    {"SCNDNAME", &Ui::TfrmPeople::edtScndName}, {"FSTNAME", &Ui::TfrmPeople::edtFstName},
    {"LASTNAME", &Ui::TfrmPeople::edtLastName}, {"TABNUM", &Ui::TfrmPeople::edtTabNum},
    {"ADDRESS", &Ui::TfrmPeople::edtAddress},   {"PSPSER", &Ui::TfrmPeople::edtPspSer},
    {"PSPNUM", &Ui::TfrmPeople::edtPspNum},     {"PSPGIVE", &Ui::TfrmPeople::edtPspGive},
};

// Day serials (30.12.1899 = 0) and Qt dates.
const QDate kEpoch(1899, 12, 30);

}  // namespace

TfrmPeople::TfrmPeople(TCBDataSet& dataset, TDataModules& m, QWidget* parent)
    : TDictEditorDialog(dataset, parent), ui_(std::make_unique<Ui::TfrmPeople>()) {
  ui_->setupUi(this);
  SetCaptionByState();
  for (const Bound& b : kTexts) {
    TCBField& f = dataset.FieldByName(b.field);
    (ui_.get()->*b.edit)->setMaxLength(f.Size());
    (ui_.get()->*b.edit)->setText(QString::fromStdString(f.AsString()));
  }
  ui_->lcbDuty->SetSource(m.dict.lists.ByTable("DUTIES"), "FNAME", QStringLiteral("-"));
  ui_->lcbDuty->SetValue(dataset.FieldByName("DUTID").AsInteger());
  // The zero date (no date) is the minimum, shown blank.
  ui_->edtPspDate->setMinimumDate(kEpoch);
  ui_->edtPspDate->setSpecialValueText(QStringLiteral(" "));
  const TCBField& date = dataset.FieldByName("PSPDATE");
  ui_->edtPspDate->setDate(date.IsNull() ? kEpoch : kEpoch.addDays(static_cast<qint64>(date.AsDateTime())));
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmPeople::~TfrmPeople() = default;

void TfrmPeople::WriteFields() {
  for (const Bound& b : kTexts)
    dataset().FieldByName(b.field).SetAsString((ui_.get()->*b.edit)->text().toStdString());
  const int64_t duty = ui_->lcbDuty->Value();
  if (duty) dataset().FieldByName("DUTID").SetAsInteger(duty);
  else dataset().FieldByName("DUTID").Clear();
  const qint64 days = kEpoch.daysTo(ui_->edtPspDate->date());
  if (days > 0) dataset().FieldByName("PSPDATE").SetAsDate(static_cast<double>(days));
  else dataset().FieldByName("PSPDATE").Clear();
}

}  // namespace ks
