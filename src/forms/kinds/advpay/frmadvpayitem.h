// The item dialog "Документ" of the advance report: the item's fields with
// the arithmetic of AdvPayItemEditor (a currency amount brings its rouble
// equivalents and the credit account, an edited account becomes the
// default of the next item). Without currencies in the dictionary the two
// currency amounts and their "у.е." label are hidden.
#pragma once

#include <QDialog>
#include <memory>
#include <optional>

#include "payments/advpayitem.h"

namespace Ui {
class TfrmAdvPayItem;
}

namespace ks {

class TfmeAdvPay;

class TfrmAdvPayItem : public QDialog {
  Q_OBJECT

 public:
  TfrmAdvPayItem(AdvPayItemEditor editor, bool currencies, QWidget* parent = nullptr);
  ~TfrmAdvPayItem() override;
  // The item as the dialog holds it (date, number and name as typed).
  AdvPayItem Item() const;

  // The dialog over an item of the report; the item after OK, nothing after
  // "Отмена".
  static std::optional<AdvPayItem> Edit(TfmeAdvPay& report, const AdvPayItem& item, QWidget* parent);

 private:
  void Show();
  template <class F>
  void Typed(F&& rule);

  std::unique_ptr<Ui::TfrmAdvPayItem> ui_;
  AdvPayItemEditor editor_;
  bool busy_ = false;
};

}  // namespace ks
