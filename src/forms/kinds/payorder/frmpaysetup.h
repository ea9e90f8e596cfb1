// "Настройка документа" of the payment order and request: the date formats
// of the document date and the payment term (each shown as today's date
// written in it), the figures formats of a whole amount and of an amount
// below one rouble, the texts printed for an absent second signature and
// for no VAT, the full stop after the amount in words, and the rule set
// new orders are made under ("Правила заполнения :"). OK stores them and
// refreshes the amount in words; "Отмена" leaves everything.
#pragma once

#include <QDialog>
#include <memory>

#include "payments/quarta.h"

namespace Ui {
class TfrmPaySetup;
}

namespace ks {

class TfmeDoc;

class TfrmPaySetup : public QDialog {
  Q_OBJECT

 public:
  TfrmPaySetup(const PayDocSettings& settings, PayRuleSet rules, QWidget* parent = nullptr);
  ~TfrmPaySetup() override;
  PayDocSettings Settings() const;
  PayRuleSet Rules() const;

 private:
  std::unique_ptr<Ui::TfrmPaySetup> ui_;
};

// The kinds' setup dialog (forms/kinds/docviews.h); true after OK.
bool RunPaySetup(TfmeDoc& frame, QWidget* parent);

}  // namespace ks
