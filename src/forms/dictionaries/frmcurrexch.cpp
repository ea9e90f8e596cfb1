#include "forms/dictionaries/frmcurrexch.h"

#include "base/errors.h"
#include "base/numtext.h"
#include "dictionaries/currencyeditor.h"
#include "money/sum.h"
#include "storage/cbdataset.h"
#include "ui_frmcurrexch.h"
#include "forms/widgets/qtconv.h"

namespace ks {
TfrmCurrExch::TfrmCurrExch(TCBDataSet& dataset, QWidget* parent)
    : TDictEditorDialog(dataset, parent), ui_(std::make_unique<Ui::TfrmCurrExch>()) {
  ui_->setupUi(this);
  SetCaptionByState();
  const CurrencyForm form = ReadCurrencyForm(dataset);
  ui_->edtName->setMaxLength(dataset.FieldByName("FNAME").Size());
  ui_->edtName->setText(Q(form.name));
  ui_->edtRate->setText(dataset.FieldByName("RATE").IsNull() ? QString() : Q(FloatToStr(form.rate)));
  const auto& fields = CurrencyWordFields();
  for (size_t i = 0; i < fields.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    auto* label = new QLabel(QString::fromUtf8(fields[i].label), ui_->grpWords);
    auto* edit = new QLineEdit(Q(form.words[i]), ui_->grpWords);
    edit->setObjectName(QString("edt") + fields[i].field);
    edit->setMaxLength(dataset.FieldByName(fields[i].field).Size());
    label->setBuddy(edit);
    auto* example = new QLabel(QString::fromUtf8(fields[i].example), ui_->grpWords);
    example->setEnabled(false);
    ui_->layWords->addWidget(label, row, 0);
    ui_->layWords->addWidget(edit, row, 1);
    ui_->layWords->addWidget(example, row, 2);
    words_[i] = edit;
  }
  ui_->chkFeminine->setChecked(form.feminine);
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmCurrExch::~TfrmCurrExch() = default;

void TfrmCurrExch::WriteFields() {
  CurrencyForm form;
  form.name = ui_->edtName->text().toStdString();
  const std::optional<double> rate = ParseFloat(ui_->edtRate->text().toStdString());
  form.rate = rate.value_or(0);
  for (size_t i = 0; i < words_.size(); ++i) form.words[i] = words_[i]->text().toStdString();
  form.feminine = ui_->chkFeminine->isChecked();
  try {
    CheckCurrencyRate(form.rate);
  } catch (const Exception&) {
    ui_->edtRate->setFocus();
    ui_->edtRate->selectAll();
    throw;
  }
  WriteCurrencyForm(form, dataset());
}

}  // namespace ks
