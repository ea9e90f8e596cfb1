/*
 * Lets the user pick a print font family and point size. The constructor fills the list with the
 * installed families, selects the given name and size, and redraws the sample whenever either
 * changes. Execute runs the dialog modally and copies the choice back only on OK with a family
 * selected.
 */
#include "forms/printing/frmfontsetup.h"

#include <QFontDatabase>

#include "render/reportfont.h"
#include "ui_frmfontsetup.h"

namespace ks {

TfrmFontSetup::TfrmFontSetup(const std::string& name, int size, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmFontSetup>()) {
  ui_->setupUi(this);
  QStringList families = QFontDatabase::families();
  const QString current = QString::fromStdString(name);
  // A name the system knows only through a substitute (Arial) stays
  // selectable under its own name.
  if (!current.isEmpty() && !families.contains(current, Qt::CaseInsensitive)) families << current;
  // Sorting after the append places an added name among the others rather than at the end.
  families.sort(Qt::CaseInsensitive);
  ui_->lbxFonts->addItems(families);
  // MatchFixedString compares without case, so a given "arial" selects "Arial". With no match
  // nothing is selected and FontName returns an empty string.
  const auto found = ui_->lbxFonts->findItems(current, Qt::MatchFixedString);
  if (!found.isEmpty()) ui_->lbxFonts->setCurrentItem(found.first());
  ui_->edtSize->setValue(size);
  // The initial values are set before these connections, so setting them draws nothing; the
  // explicit UpdateSample call below draws the first sample.
  connect(ui_->lbxFonts, &QListWidget::currentRowChanged, this, &TfrmFontSetup::UpdateSample);
  connect(ui_->edtSize, &QSpinBox::valueChanged, this, &TfrmFontSetup::UpdateSample);
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  UpdateSample();
}

TfrmFontSetup::~TfrmFontSetup() = default;

std::string TfrmFontSetup::FontName() const {
  const QListWidgetItem* item = ui_->lbxFonts->currentItem();
  return item ? item->text().toStdString() : std::string();
}

int TfrmFontSetup::FontSize() const { return ui_->edtSize->value(); }

void TfrmFontSetup::UpdateSample() {
  // The sample uses the family ReportFontFamily maps the chosen name to, rather than the raw name.
  QFont font(ReportFontFamily(FontName()));
  font.setPointSize(FontSize());
  ui_->lblSample->setFont(font);
}

bool TfrmFontSetup::Execute(std::string& name, int& size, QWidget* parent) {
  TfrmFontSetup dialog(name, size, parent);
  // An accepted dialog with no font selected leaves `name` and `size` untouched and returns false.
  if (dialog.exec() != QDialog::Accepted || dialog.FontName().empty()) return false;
  name = dialog.FontName();
  size = dialog.FontSize();
  return true;
}

}  // namespace ks
