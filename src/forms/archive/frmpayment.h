// TfrmPayment: a payment's date, amount with its currency and description,
// and "Оплатить по" (a payment order or a cash order chosen in its
// archive). OK checks the text and posts the row; on bad input or a
// document that is gone it shows why and stays open, nothing written.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "archive/payments.h"

namespace Ui {
class TfrmPayment;
}

namespace ks {

class TfrmPayment : public QDialog {
  Q_OBJECT

 public:
  // `choose` picks a document of a paying kind (the archive in choosing
  // mode): its UID or -1.
  using Chooser = std::function<int64_t(int type)>;
  TfrmPayment(TDataModules& modules, const KindRegistry& kinds, Payment payment, Chooser choose,
              QWidget* parent = nullptr);
  ~TfrmPayment() override;

  const Payment& payment() const { return payment_; }
  // "Оплатить по" with one of the paying kinds.
  void PayBy(int type);
  void accept() override;

 private:
  void ShowPayment();

  std::unique_ptr<Ui::TfrmPayment> ui_;
  TDataModules& modules_;
  const KindRegistry& kinds_;
  Payment payment_;
  Chooser choose_;
};

}  // namespace ks
