/*
 * Fills the dialog from the proposals, and Answers reads the widgets back into a
 * WarrantFillAnswers. accept closes the dialog only when CheckWarrantFillAnswers passes under
 * RunGuarded. Ask joins the two: the proposals go in, and the caller's answers are overwritten
 * only after OK.
 */
#include "forms/kinds/inwarrant/frmwarrantfill.h"

#include <QPushButton>

#include "base/errors.h"
#include "forms/widgets/guarded.h"
#include "forms/widgets/qtconv.h"
#include "ui_frmwarrantfill.h"

namespace ks {

TfrmWarrantFill::TfrmWarrantFill(const WarrantFillAnswers& proposals, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmWarrantFill>()) {
  ui_->setupUi(this);
  ui_->btnBox->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
  ui_->btnBox->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &TfrmWarrantFill::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &TfrmWarrantFill::reject);
  ui_->edtNumber->setText(Q(proposals.start_number));
  ui_->dtpDate->SetDate(ToQDate(proposals.date));
  ui_->edtBasis->setText(Q(proposals.basis));
  ui_->chkSplit->setChecked(proposals.split);
  ui_->edtSplit->setValue(proposals.split_amount);
}

TfrmWarrantFill::~TfrmWarrantFill() = default;

WarrantFillAnswers TfrmWarrantFill::Answers() const {
  const std::optional<QDate> date = ui_->dtpDate->Date();
  // The fields go in WarrantFillAnswers order: start number, date (an empty date gives nullopt),
  // basis, split flag, split amount.
  return {ui_->edtNumber->text().toStdString(), date ? FromQDate(*date) : std::nullopt,
          ui_->edtBasis->text().toStdString(), ui_->chkSplit->isChecked(), ui_->edtSplit->value()};
}

void TfrmWarrantFill::accept() {
  // RunGuarded gives false when the check fails; the dialog then stays open with focus on the
  // split amount edit.
  if (!RunGuarded([this] { CheckWarrantFillAnswers(Answers()); })) {
    ui_->edtSplit->setFocus();
    return;
  }
  QDialog::accept();
}

bool TfrmWarrantFill::Ask(WarrantFillAnswers& answers, QWidget* parent) {
  TfrmWarrantFill dialog(answers, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  // answers changes only on OK; after a cancel the caller still holds its proposals.
  answers = dialog.Answers();
  return true;
}

}  // namespace ks
