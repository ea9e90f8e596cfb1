/*
 * Shows the banks a lookup found in a three-column grid (БИК, correspondent account, name) and
 * returns the one the user takes. Choose shows no window for an empty list or a single bank;
 * otherwise it runs the dialog modally and, after acceptance, reads the current row through
 * Chosen. The dialog holds its own copy of the rows in banks_, and grid row i is banks_[i].
 */
#include "forms/dictionaries/frmbanks.h"

#include <QHeaderView>

#include "forms/widgets/gridsearch.h"
#include "ui_frmbanks.h"

namespace ks {

TfrmBanks::TfrmBanks(const std::vector<BankRow>& banks, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmBanks>()), banks_(banks) {
  ui_->setupUi(this);
  QTableWidget* grid = ui_->grdBanks;
  grid->setColumnCount(3);
  grid->setHorizontalHeaderLabels(
      {QStringLiteral("БИК"), QStringLiteral("Кор. счет"), QStringLiteral("Название")});
  // Rows are filled in vector order, so Chosen can index banks_ directly by the grid row.
  grid->setRowCount(static_cast<int>(banks_.size()));
  for (size_t i = 0; i < banks_.size(); ++i) {
    const BankRow& b = banks_[i];
    int column = 0;
    for (const std::string* text : {&b.bik, &b.ksnp, &b.name})
      grid->setItem(static_cast<int>(i), column++, new QTableWidgetItem(QString::fromStdString(*text)));
  }
  grid->resizeColumnsToContents();
  // Row 0 is preselected, so pressing OK without a click takes the first bank.
  if (!banks_.empty()) grid->selectRow(0);
  AttachGridSearch(grid);  // Ctrl+F
  // A double-click accepts like OK, but only when there are rows to take.
  connect(grid, &QTableWidget::cellDoubleClicked, this, [this] {
    if (!banks_.empty()) accept();
  });
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmBanks::~TfrmBanks() = default;

std::optional<BankRow> TfrmBanks::Chosen() const {
  const int row = ui_->grdBanks->currentRow();
  // With no current row, or an index outside banks_, Chosen returns nullopt.
  if (row < 0 || row >= static_cast<int>(banks_.size())) return std::nullopt;
  return banks_[row];
}

std::optional<BankRow> TfrmBanks::Choose(const std::vector<BankRow>& banks, QWidget* parent) {
  if (banks.empty()) return std::nullopt;
  if (banks.size() == 1) return banks.front();
  TfrmBanks dialog(banks, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Chosen();
}

}  // namespace ks
