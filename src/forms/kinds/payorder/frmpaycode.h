// The window "Строки платежного поручения по бюджетной классификации": the
// widgets of the budget-lines model (payments/paycodeedit.h). Every field
// edit holds no more than its column; "ОК" stays open with "Строка N: ..."
// while a line cannot be stored; "Отмена", Escape and closing leave the
// document as it was.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "payments/paycodeedit.h"

class QLineEdit;

namespace Ui {
class TfrmPayCode;
}

namespace ks {

class TfrmPayCode : public QDialog {
  Q_OBJECT

 public:
  TfrmPayCode(BudgetLinesEditor& editor, QWidget* parent = nullptr);
  ~TfrmPayCode() override;

  void accept() override;

 private:
  // The model into the widgets; the changes this makes are not typing.
  void Refresh();
  template <class F>
  void Typed(F&& change);

  std::unique_ptr<Ui::TfrmPayCode> ui_;
  BudgetLinesEditor& editor_;
  std::vector<QLineEdit*> edits_;  // by the model's field index
  int updating_ = 0;
};

// The window shown modally over the active form.
class QtBudgetLinesDialog : public IBudgetLinesDialog {
 public:
  explicit QtBudgetLinesDialog(QWidget* parent = nullptr) : parent_(parent) {}
  bool Run(BudgetLinesEditor& editor) override;

 private:
  QWidget* parent_;
};

}  // namespace ks
