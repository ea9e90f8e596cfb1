#include "forms/dictionaries/frmpeople.h"

#include "forms/widgets/qtconv.h"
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

// The zero day serial: the minimum of the date edit, shown blank (no date).
const QDate kNoDate = ToQDate(0.0);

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
  ui_->edtPspDate->setMinimumDate(kNoDate);
  ui_->edtPspDate->setSpecialValueText(QStringLiteral(" "));
  const TCBField& date = dataset.FieldByName("PSPDATE");
  ui_->edtPspDate->setDate(date.IsNull() ? kNoDate : ToQDate(date.AsDateTime()));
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
  const std::optional<double> day = FromQDate(ui_->edtPspDate->date());
  if (day && *day > 0) dataset().FieldByName("PSPDATE").SetAsDate(*day);
  else dataset().FieldByName("PSPDATE").Clear();
}

}  // namespace ks
