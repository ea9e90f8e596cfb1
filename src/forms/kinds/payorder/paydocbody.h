// The kind widget of the payment order and request: its .ui form, and the
// wiring the generic ControlField binding does not cover, once the widget
// sits in its frame view: the VAT rate drop-down cbxNDS (the rule set's
// rates, any rate typed; always contained), the currency drop-down
// lcbCurrency (its fixed first entry "р.", hidden while the dictionary is
// empty), the read-only displays of the firms and the amount in words, and
// for the order the length hints of the tax fields (red text), the
// tax-codes button btnTaxCodes and the budget-lines button btnPayCodes.
//
// The two buttons reach their windows through the frame's hooks; the view
// installs the program's windows when they are registered (SetPayOrderWindows).
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "payments/payorder.h"

namespace ks {

class TfmeQuarta;

class TPayDocBody : public QWidget {
  Q_OBJECT

 public:
  explicit TPayDocBody(QWidget* parent = nullptr);
  ~TPayDocBody() override;

 protected:
  bool event(QEvent* e) override;
  virtual void Attach(TfmeQuarta& frame);
  void ShowDisplays();
  void ShowRate();

  TfmeQuarta* frame_ = nullptr;
  bool attach_posted_ = false;
};

class TPayOrderBody : public TPayDocBody {
  Q_OBJECT

 public:
  explicit TPayOrderBody(QWidget* parent = nullptr);
  ~TPayOrderBody() override;

 protected:
  void Attach(TfmeQuarta& frame) override;

 private:
  void ShowLengthHint(const std::string& name, bool wrong);

  std::unique_ptr<IBudgetLinesDialog> lines_dialog_;
};

// The windows the order's buttons open: the tax wizard (answers into
// `values`, true when it finished) and the budget-lines window (a dialog
// over the lines' editor), each empty until its window is registered;
// every order view made afterwards hands them to its frame.
struct PayOrderWindows {
  std::function<bool(TfmePayOrder& order, TfmePayOrder::NamedValues& values, QWidget* parent)> tax_wizard;
  std::function<std::unique_ptr<IBudgetLinesDialog>(QWidget* parent)> lines_dialog;
};
PayOrderWindows& PayOrderWindowHooks();

QWidget* MakePayOrderView(QWidget* parent);
QWidget* MakePayReqView(QWidget* parent);

}  // namespace ks
