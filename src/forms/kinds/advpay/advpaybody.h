// The advance report's widget (fmeadvpay.ui): the header values bound by
// ControlField, and, once the widget sits in its frame view, the item grid
// grdAdvPay with its popup ("Вставить", "Изменить", "Удалить",
// "Удалить все"), the person drop-down of the own firm and the currency
// edits shown only while the currency dictionary has currencies. The grid's
// column order and widths are read from the section "<kind's key>.2.grdAdvPay"
// when the widget joins its frame and written there when it goes.
#pragma once

#include <QWidget>
#include <memory>

class QTableWidgetItem;

namespace Ui {
class TfmeAdvPay;
}

namespace ks {

class TfmeAdvPay;

class TAdvPayBody : public QWidget {
  Q_OBJECT

 public:
  explicit TAdvPayBody(QWidget* parent = nullptr);
  ~TAdvPayBody() override;

  // The popup's commands (also for tests).
  void InsertItem();
  void EditItem();
  void DeleteItem();
  void DeleteAllItems();

 protected:
  bool event(QEvent* e) override;

 private:
  void Attach(TfmeAdvPay& frame);
  void ShowItems();
  void ReadLayout();
  void WriteLayout() const;
  void ShowPerson(bool enabled);
  void ShowCurrencyControls();
  void ShowMenu(const QPoint& pos);
  void AmountTyped(QTableWidgetItem* cell);

  std::unique_ptr<Ui::TfmeAdvPay> ui_;
  TfmeAdvPay* frame_ = nullptr;
  bool attach_posted_ = false;
  bool showing_ = false;
};

QWidget* MakeAdvPayView(QWidget* parent);

}  // namespace ks
