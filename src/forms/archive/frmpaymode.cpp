#include "forms/archive/frmpaymode.h"

#include "archive/paystate.h"
#include "ui_frmpaymode.h"

namespace ks {

TfrmPayMode::TfrmPayMode(uint8_t states, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmPayMode>()), initial_(states) {
  ui_->setupUi(this);
  ui_->chkPaid->setChecked(states & PayStateBit(kPaid));
  ui_->chkPartly->setChecked(states & PayStateBit(kPartlyPaid));
  ui_->chkUnpaid->setChecked(states & PayStateBit(kUnpaid));
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmPayMode::~TfrmPayMode() = default;

uint8_t TfrmPayMode::States() const {
  uint8_t s = 0;
  if (ui_->chkPaid->isChecked()) s |= PayStateBit(kPaid);
  if (ui_->chkPartly->isChecked()) s |= PayStateBit(kPartlyPaid);
  if (ui_->chkUnpaid->isChecked()) s |= PayStateBit(kUnpaid);
  return s ? s : initial_;
}

}  // namespace ks
