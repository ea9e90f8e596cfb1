/*
 * The item dialog is a front for an AdvPayItemEditor. The constructor fills the date, number and
 * name once, and Show copies the editor's four amounts and two accounts into their edits. Each
 * amount or account edit runs one editor rule through Typed, which then reruns Show so the values
 * the rule derived appear at once. busy_ stops the setValue and setText calls made by Show from
 * coming back as typing. Item starts from the editor's item and lays the typed date, number and
 * name over it; Edit runs the dialog modally over the editor the report gives for the item.
 */
#include "forms/kinds/advpay/frmadvpayitem.h"

#include <QPushButton>

#include "dictionaries/dictrules.h"
#include "forms/widgets/qtconv.h"
#include "payments/advpay.h"
#include "ui_frmadvpayitem.h"

namespace ks {

TfrmAdvPayItem::TfrmAdvPayItem(AdvPayItemEditor editor, bool currencies, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmAdvPayItem>()), editor_(std::move(editor)) {
  ui_->setupUi(this);
  ui_->btnBox->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
  ui_->btnBox->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The two currency amounts and their label are shown only when the caller says the dictionary
  // has currencies.
  for (QWidget* w : {static_cast<QWidget*>(ui_->edtSumVC), static_cast<QWidget*>(ui_->edtSumRC),
                     static_cast<QWidget*>(ui_->lblCurrency)})
    w->setVisible(currencies);
  ui_->dtpDate->SetDate(ToQDate(editor_.Item().date));
  ui_->edtNumber->setText(Q(editor_.Item().number));
  ui_->edtName->setText(Q(editor_.Item().name));
  // Show runs before any edit is connected, so filling the amounts here reaches no rule.
  Show();
  connect(ui_->edtSumVC, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { Typed([&] { editor_.ClaimedCurrencyChanged(v); }); });
  connect(ui_->edtSumVN, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { Typed([&] { editor_.ClaimedRoublesChanged(v); }); });
  connect(ui_->edtSumRC, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { Typed([&] { editor_.AcceptedCurrencyChanged(v); }); });
  connect(ui_->edtSumRN, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { Typed([&] { editor_.AcceptedRoublesChanged(v); }); });
  connect(ui_->edtDInv, &QLineEdit::textEdited, this,
          [this](const QString& t) { Typed([&] { editor_.DebitEdited(t.toStdString()); }); });
  connect(ui_->edtCInv, &QLineEdit::textEdited, this,
          [this](const QString& t) { Typed([&] { editor_.CreditEdited(t.toStdString()); }); });
}

TfrmAdvPayItem::~TfrmAdvPayItem() = default;

// A change while another one is being shown does not run its rule again.
template <class F>
void TfrmAdvPayItem::Typed(F&& rule) {
  // Show's own setValue and setText calls emit the edits' signals; with busy_ set they stop here
  // and never reach the editor.
  if (busy_) return;
  busy_ = true;
  rule();
  Show();
  busy_ = false;
}

void TfrmAdvPayItem::Show() {
  // The previous busy_ is kept, so Show called from Typed leaves it set and Show called from the
  // constructor puts it back to false.
  const bool was = busy_;
  busy_ = true;
  const AdvPayItem& item = editor_.Item();
  const std::pair<QDoubleSpinBox*, double> kAmounts[] = {{ui_->edtSumVN, item.claimed_roubles},
                                                         {ui_->edtSumVC, item.claimed_currency},
                                                         {ui_->edtSumRN, item.accepted_roubles},
                                                         {ui_->edtSumRC, item.accepted_currency}};
  for (const auto& [edit, value] : kAmounts)
    if (edit->value() != value) edit->setValue(value);
  if (ui_->edtDInv->text() != Q(item.debit)) ui_->edtDInv->setText(Q(item.debit));
  if (ui_->edtCInv->text() != Q(item.credit)) ui_->edtCInv->setText(Q(item.credit));
  busy_ = was;
}

AdvPayItem TfrmAdvPayItem::Item() const {
  // The amounts and accounts come from the editor as its rules left them; only date, number and
  // name are read back from the widgets.
  AdvPayItem item = editor_.Item();
  const std::optional<QDate> date = ui_->dtpDate->Date();
  item.date = date ? FromQDate(*date) : std::nullopt;  // an empty date clears it
  item.number = ui_->edtNumber->text().toStdString();
  item.name = ui_->edtName->text().toStdString();
  return item;
}

std::optional<AdvPayItem> TfrmAdvPayItem::Edit(TfmeAdvPay& report, const AdvPayItem& item, QWidget* parent) {
  // The editor comes from the report for this item, and the currency controls show only when
  // ExtraCurrencyCount() is above zero.
  TfrmAdvPayItem dialog(report.Editor(item), ExtraCurrencyCount() > 0, parent);
  // Any result but Accepted (Отмена, Escape, closing) gives nullopt.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Item();
}

}  // namespace ks
