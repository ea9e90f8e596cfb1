/*
 * Sets up the about dialog. It shows the product label in bold at twice its font size, uses the
 * installation title in installation mode, and closes when the button box is accepted.
 */
#include "forms/main/frmabout.h"

#include <QFont>

#include "shell/appstate.h"
#include "ui_frmabout.h"

namespace ks {

TfrmAbout::TfrmAbout(bool installation_mode, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmAbout>()) {
  ui_->setupUi(this);
  QFont big = ui_->lblProduct->font();
  big.setPointSizeF(big.pointSizeF() * 2);
  big.setBold(true);
  ui_->lblProduct->setFont(big);
  if (installation_mode) setWindowTitle(QString::fromUtf8(kInstallTitle));
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

TfrmAbout::~TfrmAbout() = default;

}  // namespace ks
