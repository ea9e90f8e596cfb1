/*
 * Moves a kind's print flags through the setup dialog: the constructor ticks the boxes from the
 * flag bits, PrintFlags packs them back, and RunPrintOptionsSetup stores and saves them only after
 * OK.
 */
#include "forms/widgets/frmdocsetup.h"

#include "frames/docframe.h"
#include "ui_frmdocsetup.h"

namespace ks {

TfrmDocSetup::TfrmDocSetup(int print_flags, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmDocSetup>()) {
  ui_->setupUi(this);
  ui_->chkPageNum->setChecked(print_flags & 1);
  ui_->chkDecodeSign->setChecked(print_flags & 2);
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmDocSetup::~TfrmDocSetup() = default;

int TfrmDocSetup::PrintFlags() const {
  // Example: both boxes ticked give 1 | 2 = 3; only signature decoding ticked gives 2.
  return (ui_->chkPageNum->isChecked() ? 1 : 0) | (ui_->chkDecodeSign->isChecked() ? 2 : 0);
}

bool RunPrintOptionsSetup(TfmeDoc& frame, QWidget* parent) {
  TfrmDocSetup dialog(frame.PrintSettings().PrintFlags(), parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  frame.PrintSettings().SetPrintFlags(dialog.PrintFlags());
  frame.SaveSettings();
  return true;
}

}  // namespace ks
