// TfmePayments: the archive's "Оплаты" tab. "Документ :" offers the
// documents of the folder last shown, straight from that folder's lazy grid
// model (rows are read as the drop-down scrolls, never all at once); the
// grid lists the chosen document's payments in date order, with the popup
// "Вставить", "Изменить", "Удалить", "Удалить все" and the double click.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "archive/payments.h"

namespace Ui {
class TfmePayments;
}

namespace ks {

class TfmeArchive;

// A payment amount as the grid shows it: thousands grouped, zero blank.
QString PaymentAmountText(double amount);

class TfmePayments : public QWidget {
  Q_OBJECT

 public:
  explicit TfmePayments(TDataModules& modules, QWidget* parent = nullptr);
  ~TfmePayments() override;

  // Runs the payment dialog on a row; true when it was posted.
  std::function<bool(const Payment& payment)> edit_payment;

  // Offers the documents of `frame` and chooses its current one.
  void ShowFolder(TfmeArchive& frame);
  // Chooses the document at `row` of the drop-down and lists its payments.
  void ChooseRow(int row);
  int64_t Document() const { return doc_; }
  const std::vector<Payment>& payments() const { return payments_; }
  int CurrentRow() const;

  void Insert();
  void Edit();
  void DeleteCurrent();
  void DeleteAll();
  // A double click: the current row, or on an empty list a new row with
  // only its document set.
  void DoubleClick();

 signals:
  void paymentsChanged();

 private:
  void ShowPayments();
  void Run(const Payment& payment);
  void ShowMenu(const QPoint& pos);

  std::unique_ptr<Ui::TfmePayments> ui_;
  TDataModules& modules_;
  TfmeArchive* frame_ = nullptr;
  int64_t doc_ = 0;
  std::vector<Payment> payments_;
};

}  // namespace ks
