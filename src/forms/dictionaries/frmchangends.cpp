/*
 * Edits the parameters of a VAT rate change over goods items: one old rate or all rates, one group
 * or all groups, and the new rate. Run loads the saved parameters for the current group, shows the
 * dialog, saves the accepted parameters and applies them to the dataset. It warns when rows were
 * skipped. accept closes the dialog only when RunGuarded reports that Params built without
 * throwing, which is what lets Run call Params again after exec.
 */
#include "forms/dictionaries/frmchangends.h"

#include "base/errors.h"
#include "base/numtext.h"
#include "base/userinterface.h"
#include "forms/widgets/guarded.h"
#include "storage/datamodules.h"
#include "ui_frmchangends.h"

namespace ks {
namespace {

// Rounds half up to two places before formatting, so 19.999 is shown as 20.
QString Rate(double v) { return QString::fromStdString(FloatToStr(RoundHalfUp(v, 2))); }

// Unlike the value_or fallback in Params, this throws with the entered text, for fields that must
// hold a rate.
double RateOf(const QLineEdit* edit) {
  const std::optional<double> v = ParseFloat(edit->text().toStdString());
  if (!v) throw Exception("Неверное значение ставки НДС: " + edit->text().toStdString());
  return *v;
}

}  // namespace

TfrmChangeNDS::TfrmChangeNDS(TDataModules& m, const ChangeNdsParams& p, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmChangeNDS>()) {
  ui_->setupUi(this);
  ui_->lcbGroup->SetSource(m.dict.lists.ByTable("TGROUP"), "FNAME");
  ui_->edtOldNds->setText(Rate(p.old_rate));
  ui_->chkAllNds->setChecked(p.all_rates);
  ui_->lcbGroup->SetValue(p.group);
  ui_->chkAllGroup->setChecked(p.all_groups);
  ui_->edtNewNds->setText(Rate(p.new_rate));
  UpdateEnabled();
  connect(ui_->chkAllNds, &QCheckBox::toggled, this, &TfrmChangeNDS::UpdateEnabled);
  connect(ui_->chkAllGroup, &QCheckBox::toggled, this, &TfrmChangeNDS::UpdateEnabled);
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmChangeNDS::~TfrmChangeNDS() = default;

// Each field is enabled only while its "all" box is unchecked.
void TfrmChangeNDS::UpdateEnabled() {
  ui_->edtOldNds->setEnabled(!ui_->chkAllNds->isChecked());
  ui_->lcbGroup->setEnabled(!ui_->chkAllGroup->isChecked());
}

ChangeNdsParams TfrmChangeNDS::Params() const {
  ChangeNdsParams p;
  p.all_rates = ui_->chkAllNds->isChecked();
  // With all rates chosen, the disabled old-rate field is not validated, and unparsable text there
  // becomes 0 instead of an error.
  p.old_rate =
      p.all_rates ? ParseFloat(ui_->edtOldNds->text().toStdString()).value_or(0) : RateOf(ui_->edtOldNds);
  p.group = ui_->lcbGroup->Value();
  p.all_groups = ui_->chkAllGroup->isChecked();
  p.new_rate = RateOf(ui_->edtNewNds);
  return p;
}

void TfrmChangeNDS::accept() {
  // The built parameters are discarded here; only whether Params throws matters.
  if (RunGuarded([this] { Params(); })) QDialog::accept();
}

// Returns false only on cancel, and true once the change is applied, even if some rows were
// skipped.
bool TfrmChangeNDS::Run(TDataModules& m, TCBDataSet& models, int64_t current_group, QWidget* parent) {
  TfrmChangeNDS dialog(m, ChangeNdsParams::Load(current_group), parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  const ChangeNdsParams p = dialog.Params();
  p.Save();
  const ChangeNdsResult r = ApplyChangeNds(models, p);
  if (r.skipped) UI().Show(SkippedRowsText(r.skipped), MessageKind::Warning);
  return true;
}

}  // namespace ks
