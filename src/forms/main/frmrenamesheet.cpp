/*
 * Asks for a tab caption, starting with the current one selected. Ask returns the trimmed text on
 * OK, which may be empty, or nothing on cancel.
 */
#include "forms/main/frmrenamesheet.h"

#include "ui_frmrenamesheet.h"

namespace ks {

TfrmRenameSheet::TfrmRenameSheet(const QString& caption, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmRenameSheet>()) {
  ui_->setupUi(this);
  ui_->edtName->setText(caption);
  ui_->edtName->selectAll();
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmRenameSheet::~TfrmRenameSheet() = default;

// Trimmed, so a caption made only of spaces comes back empty.
QString TfrmRenameSheet::Caption() const { return ui_->edtName->text().trimmed(); }

std::optional<QString> TfrmRenameSheet::Ask(const QString& caption, QWidget* parent) {
  TfrmRenameSheet dialog(caption, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Caption();
}

}  // namespace ks
