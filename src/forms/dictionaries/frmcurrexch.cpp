/*
 * Edits a currency record. TDictEditorDialog loads and writes the bound fields, while the rate and
 * the feminine mark go through a CurrencyForm read from and written to the dataset. WriteFields
 * checks the rate before anything is written, so a bad rate leaves the record untouched and puts
 * the cursor in the rate field.
 */
#include "forms/dictionaries/frmcurrexch.h"

#include "base/errors.h"
#include "base/numtext.h"
#include "dictionaries/currencyeditor.h"
#include "forms/widgets/qtconv.h"
#include "money/currencywords.h"
#include "money/sum.h"
#include "storage/cbdataset.h"
#include "ui_frmcurrexch.h"

namespace ks {

TfrmCurrExch::TfrmCurrExch(TCBDataSet& dataset, QWidget* parent)
    : TDictEditorDialog(dataset, parent), ui_(std::make_unique<Ui::TfrmCurrExch>()) {
  ui_->setupUi(this);
  SetCaptionByState();
  LoadBoundFields();
  const CurrencyForm form = ReadCurrencyForm(dataset);
  // A null RATE shows an empty field rather than the form's rate value.
  ui_->edtRate->setText(dataset.FieldByName("RATE").IsNull() ? QString() : Q(FloatToStr(form.rate)));
  ui_->chkFeminine->setChecked(form.feminine);
  // Until the user sets the mark, it follows the unit's ending (гривна, рупия).
  connect(ui_->chkFeminine, &QCheckBox::clicked, this, [this] { feminine_chosen_ = true; });
  // textEdited fires only on user typing, not on setText, so loading the record does not reset the
  // mark.
  connect(ui_->edtLEX_I_A, &QLineEdit::textEdited, this, [this](const QString& unit) {
    if (!feminine_chosen_) ui_->chkFeminine->setChecked(LooksFeminine(unit.trimmed().toStdString()));
  });
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmCurrExch::~TfrmCurrExch() = default;

void TfrmCurrExch::WriteFields() {
  CurrencyForm form;
  // An empty or unparsable rate becomes 0, and CheckCurrencyRate then judges it.
  form.rate = ParseFloat(ui_->edtRate->text().toStdString()).value_or(0);
  form.feminine = ui_->chkFeminine->isChecked();
  try {
    CheckCurrencyRate(form.rate);
  } catch (const Exception&) {
    ui_->edtRate->setFocus();
    ui_->edtRate->selectAll();
    // Rethrows after focusing the field, so WriteFields still fails and nothing is written.
    throw;
  }
  TDictEditorDialog::WriteFields();
  WriteCurrencyForm(form, dataset());
}

}  // namespace ks
