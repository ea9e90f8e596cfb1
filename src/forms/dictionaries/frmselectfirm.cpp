#include "forms/dictionaries/frmselectfirm.h"

#include "ui_frmselectfirm.h"

namespace ks {

TfrmSelectFirm::TfrmSelectFirm(std::vector<FirmChoice> firms, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmSelectFirm>()), firms_(std::move(firms)) {
  ui_->setupUi(this);
  QTableWidget* grid = ui_->grdFirms;
  grid->setColumnCount(8);
  grid->setHorizontalHeaderLabels(
      {"Название", "Краткое название", "Адрес", "ИНН", "БИК", "Банк", "Кор. счет", "Расчетный счет"});
  grid->setRowCount(static_cast<int>(firms_.size()));
  for (size_t i = 0; i < firms_.size(); ++i) {
    const FirmChoice& f = firms_[i];
    int column = 0;
    for (const std::string* text :
         {&f.full_name, &f.short_name, &f.address, &f.inn, &f.bik, &f.bank, &f.cordep, &f.rasdep})
      grid->setItem(static_cast<int>(i), column++, new QTableWidgetItem(QString::fromStdString(*text)));
  }
  grid->resizeColumnsToContents();
  if (!firms_.empty()) grid->selectRow(0);
  connect(grid, &QTableWidget::cellDoubleClicked, this, [this] {
    if (!firms_.empty()) accept();
  });
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmSelectFirm::~TfrmSelectFirm() = default;

int64_t TfrmSelectFirm::ChosenUid() const {
  const int row = ui_->grdFirms->currentRow();
  return row >= 0 && row < static_cast<int>(firms_.size()) ? firms_[row].uid : -1;
}

int64_t TfrmSelectFirm::Choose(TCBDataSet& firms, const std::string& name, const std::string& inn,
                               QWidget* parent) {
  TfrmSelectFirm dialog(FindFirmsByNameAndInn(firms, name, inn), parent);
  return dialog.exec() == QDialog::Accepted ? dialog.ChosenUid() : -1;
}

}  // namespace ks
