/*
 * Asks the save question with only the offered answers visible. Each visible button stores its
 * answer and closes the dialog: Cancel through QDialog::reject, the others through accept. Ask
 * runs the dialog modally and reads Answer, which stays Cancel unless another button was clicked,
 * because Escape and closing the window go through the reject override.
 */
#include "forms/widgets/frmsavequestion.h"

#include <QApplication>
#include <QStyle>

#include "forms/widgets/qtconv.h"
#include "ui_frmsavequestion.h"

namespace ks {

namespace {
constexpr SaveAnswer kAnswers[] = {SaveAnswer::RewriteExisting, SaveAnswer::CreateNew, SaveAnswer::DoNotSave,
                                   SaveAnswer::Cancel};
}  // namespace

TfrmSaveQuestion::TfrmSaveQuestion(const std::string& message, SaveButtons buttons, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmSaveQuestion>()) {
  ui_->setupUi(this);
  setWindowTitle(Q(kSaveDialogCaption));
  const int icon_size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  ui_->imgInfo->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(icon_size));
  ui_->lblMessage->setText(Q(message));

  QPushButton* first = nullptr;
  for (SaveAnswer answer : kAnswers) {
    QPushButton* button = ButtonOf(answer);
    // The qualified ks::ButtonOf is the free function whose value is tested against the offered
    // set; the unqualified call above is this class's member, which gives the widget.
    const bool offered = buttons & ks::ButtonOf(answer);
    button->setVisible(offered);
    if (offered && !first) first = button;
    connect(button, &QPushButton::clicked, this, [this, answer] {
      answer_ = answer;
      if (answer == SaveAnswer::Cancel)
        QDialog::reject();
      else
        accept();
    });
  }
  // Example: when only rewrite and do-not-save are offered, neither btnNew nor btnCancel
  // qualifies, so the first offered in the fixed order, btnRewrite, becomes the default.
  QPushButton* safe = (buttons & kSaveNew) ? ui_->btnNew : (buttons & kSaveCancel) ? ui_->btnCancel : first;
  if (safe) {
    safe->setDefault(true);
    safe->setFocus();
  }
}

TfrmSaveQuestion::~TfrmSaveQuestion() = default;

QPushButton* TfrmSaveQuestion::ButtonOf(SaveAnswer answer) const {
  switch (answer) {
    case SaveAnswer::RewriteExisting: return ui_->btnRewrite;
    case SaveAnswer::CreateNew: return ui_->btnNew;
    case SaveAnswer::DoNotSave: return ui_->btnSkip;
    case SaveAnswer::Cancel: return ui_->btnCancel;
  }
  return ui_->btnCancel;
}

// Escape and closing the window arrive here, so they also answer Cancel.
void TfrmSaveQuestion::reject() {
  answer_ = SaveAnswer::Cancel;
  QDialog::reject();
}

SaveAnswer QtSaveDialog::Ask(const std::string& message, SaveButtons buttons) {
  TfrmSaveQuestion dialog(message, buttons, parent_ ? parent_ : QApplication::activeWindow());
  dialog.exec();
  return dialog.Answer();
}

}  // namespace ks
