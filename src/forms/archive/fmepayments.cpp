/*
 * Drives the "Оплаты" tab. Its drop-down shares the lazy model of the folder frame last shown, and
 * ChooseRow turns a drop-down row into a document UID. ShowPayments then reloads that document's
 * payments into payments_ and the grid. Insert, Edit, DeleteCurrent and DeleteAll go through the
 * edit_payment callback or the payment store. A successful change reloads the grid and emits
 * paymentsChanged. payments_ and the grid rows always have the same length, which CurrentRow
 * relies on.
 */
#include "forms/archive/fmepayments.h"

#include <QMenu>

#include "base/clock.h"
#include "base/date.h"
#include "base/format.h"
#include "forms/archive/fmearchive.h"
#include "forms/widgets/cbtablemodel.h"
#include "forms/widgets/guarded.h"
#include "ui_fmepayments.h"

namespace ks {

QString PaymentAmountText(double amount) {
  return amount == 0 ? QString() : QString::fromStdString(FormatFloat(",0.00", amount));
}

TfmePayments::TfmePayments(TDataModules& modules, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TfmePayments>()), modules_(modules) {
  ui_->setupUi(this);
  connect(ui_->cbxDoc, qOverload<int>(&QComboBox::activated), this,
          [this](int row) { RunGuarded([this, row] { ChooseRow(row); }); });
  connect(ui_->grdPayments, &QTableWidget::doubleClicked, this,
          [this] { RunGuarded([this] { DoubleClick(); }); });
  connect(ui_->grdPayments, &QWidget::customContextMenuRequested, this, &TfmePayments::ShowMenu);
}

TfmePayments::~TfmePayments() = default;

void TfmePayments::ShowFolder(TfmeArchive& frame) {
  frame_ = &frame;
  // The drop-down reads the folder's own lazy model: no list of its own.
  ui_->cbxDoc->setModel(&frame.model());
  ui_->cbxDoc->setModelColumn(std::max(0, frame.ColumnOf("STRNUM")));
  ChooseRow(frame.CurrentRow());
}

void TfmePayments::ChooseRow(int row) {
  doc_ = 0;
  if (frame_ && row >= 0) doc_ = frame_->model().FieldValueAt(row, "UID").AsInt();
  ui_->cbxDoc->setCurrentIndex(doc_ > 0 ? row : -1);
  ShowPayments();
}

void TfmePayments::ShowPayments() {
  // The current row is saved before the reload and selected again, clamped to the new length; e.g.
  // row 4 of a list that shrank to 3 rows becomes row 2.
  const int was = CurrentRow();
  // With no document (doc_ 0 or less) the list is emptied without asking the store.
  payments_ = doc_ > 0 ? ListPayments(modules_, doc_) : std::vector<Payment>{};
  QTableWidget& grid = *ui_->grdPayments;
  grid.setRowCount(static_cast<int>(payments_.size()));
  for (int r = 0; r < grid.rowCount(); ++r) {
    const Payment& p = payments_[size_t(r)];
    auto* amount = new QTableWidgetItem(PaymentAmountText(p.amount));
    amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid.setItem(r, 0,
                 new QTableWidgetItem(p.date > 1 ? QString::fromStdString(DateToDMY(p.date)) : QString()));
    grid.setItem(r, 1, amount);
    grid.setItem(r, 2, new QTableWidgetItem(QString::fromStdString(p.desc)));
  }
  if (grid.rowCount() > 0) grid.setCurrentCell(std::clamp(was, 0, grid.rowCount() - 1), 0);
}

int TfmePayments::CurrentRow() const {
  const int row = ui_->grdPayments->currentRow();
  // Any row outside payments_, including -1 for no current cell, maps to -1, so callers may index
  // payments_ once row >= 0.
  return row >= 0 && row < static_cast<int>(payments_.size()) ? row : -1;
}

void TfmePayments::Run(const Payment& payment) {
  // Without a callback, or when the dialog is not posted, nothing is reloaded and no signal fires.
  if (!edit_payment || !edit_payment(payment)) return;
  ShowPayments();
  emit paymentsChanged();
}

void TfmePayments::Insert() {
  if (doc_ <= 0) return;
  // A new payment for the chosen document starts with amount 0, currency 0 and today's date.
  Run(Payment{.doc = doc_, .amount = 0, .currency = 0, .date = static_cast<double>(Today())});
}

void TfmePayments::Edit() {
  if (const int row = CurrentRow(); row >= 0) Run(payments_[size_t(row)]);
}

void TfmePayments::DeleteCurrent() {
  const int row = CurrentRow();
  // A failed delete leaves the list and grid as they were and emits nothing.
  if (row < 0 || !DeletePayment(modules_, payments_[size_t(row)].uid)) return;
  ShowPayments();
  emit paymentsChanged();
}

void TfmePayments::DeleteAll() {
  // An empty list returns early, so it never emits paymentsChanged.
  if (doc_ <= 0 || payments_.empty()) return;
  DeleteAllPayments(modules_, doc_);
  ShowPayments();
  emit paymentsChanged();
}

void TfmePayments::DoubleClick() {
  // A non-empty list always goes to Edit, which does nothing without a current row; only an empty
  // list creates a payment.
  if (!payments_.empty()) return Edit();
  if (doc_ > 0) Run(Payment{.doc = doc_});
}

void TfmePayments::ShowMenu(const QPoint& pos) {
  QMenu menu(this);
  const bool rows = !payments_.empty();
  QAction* insert = menu.addAction("Вставить", this, [this] { RunGuarded([this] { Insert(); }); });
  QAction* edit = menu.addAction("Изменить", this, [this] { RunGuarded([this] { Edit(); }); });
  edit->setEnabled(rows);
  menu.addAction("Удалить", this, [this] { RunGuarded([this] { DeleteCurrent(); }); })->setEnabled(rows);
  menu.addAction("Удалить все", this, [this] { RunGuarded([this] { DeleteAll(); }); })->setEnabled(rows);
  // Insert needs a chosen document; Edit and both deletes need at least one listed payment. The
  // default action is Edit when rows exist, else Insert.
  insert->setEnabled(doc_ > 0);
  menu.setDefaultAction(rows ? edit : insert);
  // pos comes in the grid viewport's coordinates, hence the mapping to global; exec blocks until
  // the menu closes.
  menu.exec(ui_->grdPayments->viewport()->mapToGlobal(pos));
}

}  // namespace ks
