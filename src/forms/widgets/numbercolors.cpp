/*
 * Turns the results of the number checks into how an edit looks. Each Show* function reads the
 * edit's text, asks the check functions for a state and a warning, and passes both to Show. Show
 * sets the tooltip, the ksNumberState property and the text colours. Only the account check passes
 * green ranges; the taxpayer number and KPP checks pass none.
 */
#include "forms/widgets/numbercolors.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QTextCharFormat>

#include "dictionaries/firmcard.h"

namespace ks {
namespace {

const QColor kInvalid(Qt::red);
const QColor kGroup(0, 128, 0);

// Colours ranges of the edit's text through the input method's formats
// (a line edit draws one format per range).
void SetFormats(QLineEdit* edit, const std::vector<std::pair<int, int>>& ranges, const QColor& color) {
  QList<QInputMethodEvent::Attribute> attributes;
  for (const auto& [first, last] : ranges) {
    QTextCharFormat format;
    format.setForeground(color);
    // The ranges hold absolute [first, last) positions, while an input method attribute's start
    // counts from the cursor, hence the subtraction. Example: range (5, 10) with the cursor at 12
    // becomes start -7, length 5.
    attributes << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, first - edit->cursorPosition(),
                                               last - first, format);
  }
  // The commit string is empty, so the event changes only the formats, not the text.
  QInputMethodEvent event(QString(), attributes);
  QCoreApplication::sendEvent(edit, &event);
}

void Show(QLineEdit* edit, NumberState state, const std::vector<std::pair<int, int>>& green,
          const std::string& warning) {
  edit->setToolTip(QString::fromStdString(warning));
  edit->setProperty("ksNumberState", state == NumberState::Invalid ? "invalid"
                                     : state == NumberState::Valid ? "valid"
                                                                   : "plain");
  const int length = static_cast<int>(edit->text().size());
  // An invalid number is red over its whole length; the green ranges are used only in the other
  // states.
  if (state == NumberState::Invalid)
    SetFormats(edit, {{0, length}}, kInvalid);
  else
    SetFormats(edit, green, kGroup);
}

}  // namespace

void ShowInnState(QLineEdit* edit) {
  const std::string inn = edit->text().toStdString();
  Show(edit, InnState(inn), {}, InnWarning(inn));
}

void ShowKppState(QLineEdit* edit) {
  const std::string kpp = edit->text().toStdString();
  Show(edit, KppState(kpp), {}, KppWarning(kpp));
}

void ShowAccountState(QLineEdit* edit, const QString& bik, AccountKind kind) {
  const std::string account = edit->text().toStdString();
  const AccountCheck check = CheckAccount(bik.toStdString(), account, kind);
  // Any account check result other than Invalid or Valid is shown as Plain.
  const NumberState state = check == AccountCheck::Invalid ? NumberState::Invalid
                            : check == AccountCheck::Valid ? NumberState::Valid
                                                           : NumberState::Plain;
  Show(edit, state, AccountHighlight(static_cast<int>(edit->text().size())),
       AccountWarning(bik.toStdString(), account, kind));
}

}  // namespace ks
