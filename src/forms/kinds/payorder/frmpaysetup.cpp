/*
 * The setup dialog of the payment kinds. It fills combos with today's date written in each date
 * picture, the sum masks and the rule-set names, and then reads the settings back as combo indexes
 * and texts. RunPaySetup opens it over a TfmeQuarta frame and applies the settings and the rule
 * set only after OK.
 */
#include "forms/kinds/payorder/frmpaysetup.h"

#include "base/clock.h"
#include "forms/widgets/qtconv.h"
#include "payments/paysum.h"
#include "printing/reportlib.h"
#include "ui_frmpaysetup.h"

namespace ks {
namespace {

// The order of the rule-set combo; Rules maps the chosen index back through this array.
constexpr PayRuleSet kRuleSets[] = {PayRuleSet::Y2026, PayRuleSet::Y2008};

// Entry i shows today written in picture i of kPayDateFormats, so the stored index picks the same
// picture back.
void FillDates(QComboBox* combo, int chosen) {
  const double today = Today();
  for (const char* picture : kPayDateFormats) combo->addItem(Q(WinDateToStr(picture, today)));
  combo->setCurrentIndex(chosen);
}

template <size_t N>
void FillTexts(QComboBox* combo, const std::array<const char*, N>& items, int chosen) {
  for (const char* text : items) combo->addItem(QString::fromUtf8(text));
  combo->setCurrentIndex(chosen);
}

}  // namespace

TfrmPaySetup::TfrmPaySetup(const PayDocSettings& s, PayRuleSet rules, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmPaySetup>()) {
  ui_->setupUi(this);
  FillDates(ui_->cbxDateFormat, s.date_format);
  FillDates(ui_->cbxPayDateFormat, s.paydate_format);
  FillTexts(ui_->cbxWholeFormat, kWholeSumMasks, s.whole_format);
  FillTexts(ui_->cbxBelowRouble, kBelowRoubleMasks, s.below_rouble);
  ui_->edtNo2ndSign->setText(Q(s.no_2nd_sign));
  ui_->edtNoVat->setText(Q(s.no_vat_text));
  ui_->chkEndDot->setChecked(s.end_dot);
  for (PayRuleSet set : kRuleSets) {
    ui_->cbxPayRules->addItem(Q(std::string(PayRuleSetName(set))));
    // The given rule set becomes current. If it is not in kRuleSets, the first item added stays
    // current.
    if (set == rules) ui_->cbxPayRules->setCurrentIndex(ui_->cbxPayRules->count() - 1);
  }
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmPaySetup::~TfrmPaySetup() = default;

PayDocSettings TfrmPaySetup::Settings() const {
  PayDocSettings s;
  s.date_format = ui_->cbxDateFormat->currentIndex();
  s.paydate_format = ui_->cbxPayDateFormat->currentIndex();
  s.whole_format = ui_->cbxWholeFormat->currentIndex();
  s.below_rouble = ui_->cbxBelowRouble->currentIndex();
  s.no_2nd_sign = ui_->edtNo2ndSign->text().toStdString();
  s.no_vat_text = ui_->edtNoVat->text().toStdString();
  s.end_dot = ui_->chkEndDot->isChecked();
  return s;
}

// std::max turns an index of -1 (nothing chosen) into 0, the first rule set.
PayRuleSet TfrmPaySetup::Rules() const { return kRuleSets[std::max(0, ui_->cbxPayRules->currentIndex())]; }

bool RunPaySetup(TfmeDoc& frame, QWidget* parent) {
  // A frame that is not a TfmeQuarta has no pay settings, and false comes back as if the dialog
  // were cancelled.
  auto* doc = dynamic_cast<TfmeQuarta*>(&frame);
  if (!doc) return false;
  // The rule-set combo starts on the settings' default rule set.
  TfrmPaySetup dialog(doc->PaySettings(), DefaultPayRuleSet(frame.Context().settings), parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  doc->ApplySettings(dialog.Settings(), dialog.Rules());
  return true;
}

}  // namespace ks
