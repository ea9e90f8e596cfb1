// The dialog "Заполнение приходного кассового ордера": the first number,
// the date, the basis and the split amount of a fill of receipt orders. OK
// with "Разбить по :" checked and an amount of 0 or less says so and keeps
// the dialog open.
#pragma once

#include <QDialog>
#include <memory>

#include "payments/warrantfill.h"

namespace Ui {
class TfrmWarrantFill;
}

namespace ks {

class TfrmWarrantFill : public QDialog {
  Q_OBJECT

 public:
  TfrmWarrantFill(const WarrantFillAnswers& proposals, QWidget* parent = nullptr);
  ~TfrmWarrantFill() override;
  WarrantFillAnswers Answers() const;
  void accept() override;

  // Shows the dialog over the proposals; false when cancelled.
  static bool Ask(WarrantFillAnswers& answers, QWidget* parent);

 private:
  std::unique_ptr<Ui::TfrmWarrantFill> ui_;
};

}  // namespace ks
