/*
 * Mirrors a BudgetLinesEditor in widgets: one line edit for each PayCodeField, found by object
 * name, plus the format edit and the list of lines. Each user change goes through Typed into the
 * editor, and then Refresh rewrites every widget from the editor. While Refresh runs, updating_
 * keeps the signals it causes from reaching the editor again. accept asks the editor to accept and
 * closes only when no problem comes back. QtBudgetLinesDialog runs this window modally.
 */
#include "forms/kinds/payorder/frmpaycode.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "base/errors.h"
#include "base/userinterface.h"
#include "forms/widgets/qtconv.h"
#include "payments/paycode.h"
#include "ui_frmpaycode.h"

namespace ks {

TfrmPayCode::TfrmPayCode(BudgetLinesEditor& editor, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmPayCode>()), editor_(editor) {
  ui_->setupUi(this);
  const std::vector<PayCodeField>& fields = PayCodeFields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Each field's edit must be named "edt" plus the field's name; if one is missing the
    // constructor throws, so the .ui needs an edit for every field.
    auto* edit = findChild<QLineEdit*>(QStringLiteral("edt") + QString::fromLatin1(fields[i].name));
    if (!edit)
      throw Exception(std::string("Нет поля ") + fields[i].name + " в окне строк бюджетной классификации");
    edit->setMaxLength(static_cast<int>(fields[i].width));
    // Wide enough for the column's characters (the longer ones scroll).
    const int shown = static_cast<int>(std::min<std::size_t>(fields[i].width, 22)) + 2;
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * shown);
    // i is both the model's field index and the edit's position in edits_.
    edit->setReadOnly(BudgetLinesEditor::ReadOnly(i));
    connect(edit, &QLineEdit::textEdited, this, [this, i, edit](const QString& text) {
      Typed([&] {
        // When the editor rejects the text, the edit goes back to the editor's text for that
        // field.
        if (!editor_.EditField(i, text.toStdString())) edit->setText(Q(editor_.EditText(i)));
      });
    });
    edits_.push_back(edit);
  }
  connect(ui_->edtFormat, &QLineEdit::textEdited, this,
          [this](const QString& text) { Typed([&] { editor_.EditFormat(text.toStdString()); }); });
  connect(ui_->lstPayCode, &QListWidget::currentRowChanged, this,
          [this](int row) { Typed([&] { editor_.Select(row); }); });
  connect(ui_->btnAdd, &QPushButton::clicked, this, [this] { Typed([&] { editor_.Add(); }); });
  connect(ui_->btnDelete, &QPushButton::clicked, this, [this] { Typed([&] { editor_.Delete(); }); });
  connect(ui_->btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  Refresh();
}

TfrmPayCode::~TfrmPayCode() = default;

// A change the window itself makes while showing the model is ignored.
template <class F>
void TfrmPayCode::Typed(F&& change) {
  // setCurrentRow in Refresh emits currentRowChanged; while updating_ is above zero that signal
  // stops here instead of selecting again.
  if (updating_ > 0) return;
  change();
  Refresh();
}

void TfrmPayCode::Refresh() {
  ++updating_;
  for (std::size_t i = 0; i < edits_.size(); ++i)
    if (edits_[i]->text() != Q(editor_.EditText(i))) edits_[i]->setText(Q(editor_.EditText(i)));
  if (ui_->edtFormat->text() != Q(editor_.Format())) ui_->edtFormat->setText(Q(editor_.Format()));
  const std::vector<std::string>& items = editor_.Items();
  // Surplus rows are taken from the end; takeItem hands the item over, so it is deleted here.
  while (ui_->lstPayCode->count() > static_cast<int>(items.size()))
    delete ui_->lstPayCode->takeItem(ui_->lstPayCode->count() - 1);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int row = static_cast<int>(i);
    // Missing rows are appended empty and get their text on the next line.
    if (row >= ui_->lstPayCode->count()) ui_->lstPayCode->addItem(QString());
    if (ui_->lstPayCode->item(row)->text() != Q(items[i])) ui_->lstPayCode->item(row)->setText(Q(items[i]));
  }
  ui_->lstPayCode->setCurrentRow(editor_.Current());
  // Delete is enabled only while there is at least one line.
  ui_->btnDelete->setEnabled(!items.empty());
  --updating_;
}

void TfrmPayCode::accept() {
  // An empty string means every line can be stored. Refresh runs either way, so the widgets show
  // the editor's state after Accept.
  const std::string problem = editor_.Accept();
  Refresh();
  if (!problem.empty()) {
    UI().ShowError(problem);
    return;
  }
  QDialog::accept();
}

bool QtBudgetLinesDialog::Run(BudgetLinesEditor& editor) {
  // With no parent given, the active window is used.
  TfrmPayCode window(editor, parent_ ? parent_ : QApplication::activeWindow());
  return window.exec() == QDialog::Accepted;
}

}  // namespace ks
