#include "forms/dictionaries/frmlinklist.h"

#include <QApplication>
#include <QMenu>

#include "base/userinterface.h"
#include "storage/datamodules.h"
#include "ui_frmlinklist.h"

namespace ks {

TfrmLinkList::TfrmLinkList(const std::string& refusal, std::vector<LinkLine>& lines, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmLinkList>()), lines_(lines) {
  ui_->setupUi(this);
  ui_->lblText->setText(QString::fromStdString(refusal));
  ui_->grdLink->setColumnCount(1);
  ui_->grdLink->setHorizontalHeaderLabels({QStringLiteral("Связанные записи")});
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->grdLink, &QWidget::customContextMenuRequested, this, &TfrmLinkList::ShowMenu);
  Fill();
}

TfrmLinkList::~TfrmLinkList() = default;

void TfrmLinkList::Fill() {
  ui_->grdLink->setRowCount(static_cast<int>(lines_.size()));
  for (size_t i = 0; i < lines_.size(); ++i)
    ui_->grdLink->setItem(static_cast<int>(i), 0,
                          new QTableWidgetItem(QString::fromStdString(lines_[i].text)));
  if (!lines_.empty()) ui_->grdLink->selectRow(0);
}

int TfrmLinkList::CurrentRow() const { return ui_->grdLink->currentRow(); }
void TfrmLinkList::SelectRow(int row) { ui_->grdLink->selectRow(row); }

void TfrmLinkList::ShowMenu(const QPoint& pos) {
  QMenu menu(this);
  QAction* one = menu.addAction(QStringLiteral("Удалить документ"));
  QAction* all = menu.addAction(QStringLiteral("Удалить все документы"));
  const int row = CurrentRow();
  one->setEnabled(row >= 0 && row < static_cast<int>(lines_.size()) && lines_[row].group == "DOC");
  connect(one, &QAction::triggered, this, &TfrmLinkList::DeleteCurrentDocument);
  connect(all, &QAction::triggered, this, &TfrmLinkList::DeleteAllDocuments);
  menu.exec(ui_->grdLink->viewport()->mapToGlobal(pos));
}

void TfrmLinkList::DeleteCurrentDocument() {
  const int row = CurrentRow();
  if (row < 0 || row >= static_cast<int>(lines_.size()) || lines_[row].group != "DOC") return;
  if (DeleteListedDocument(DataModules().main.cbtDoc(), lines_[row].uid)) {
    lines_.erase(lines_.begin() + row);
    Fill();
  }
}

void TfrmLinkList::DeleteAllDocuments() {
  if (!UI().ConfirmDestructive("Удалить все связанные документы?")) return;
  try {
    lines_ = DeleteListedDocuments(DataModules().main.cbtDoc(), lines_);
  } catch (...) {
    Fill();
    throw;
  }
  Fill();
}

bool QtLinkListDialog::Run(const std::string& refusal, std::vector<LinkLine>& lines) {
  TfrmLinkList dialog(refusal, lines, QApplication::activeWindow());
  dialog.exec();
  return lines.empty();
}

}  // namespace ks
