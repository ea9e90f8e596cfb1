/*
 * Answers the core's user-interface questions with Qt dialogs, each parented to the window set on
 * the object or else the active window. Ask builds a QMessageBox whose icon and caption come from
 * the message kind, and whose buttons, default button and escape button come from the button set
 * and the preset. It then maps the clicked button back to an Answer. A file question starts in its
 * own folder or in the last used one, and stores the chosen file's folder in settings only in the
 * second case. Progress goes to a window-modal QProgressDialog scaled to 1000 steps, which handles
 * pending events (but not user input) on each update.
 */
#include "forms/widgets/qtui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStandardPaths>

#include "base/settingkeys.h"
#include "forms/widgets/qtconv.h"

namespace ks {
namespace {

// Where a dialog without a folder of its own starts: the folder last used,
// else the user's documents.
QString StartFolder() {
  // An empty setting, or one naming a folder that no longer exists, falls back to the documents
  // folder.
  const QString last = Q(Get(keys::kLastFileFolder));
  if (!last.isEmpty() && QDir(last).exists()) return last;
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QMessageBox::Icon IconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Confirmation: return QMessageBox::Question;
  }
  // Reached only for a value outside the four listed kinds; the box then has no icon.
  return QMessageBox::NoIcon;
}

QString CaptionOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return QStringLiteral("Информация");
    case MessageKind::Warning: return QStringLiteral("Предупреждение");
    case MessageKind::Error: return QStringLiteral("Ошибка");
    case MessageKind::Confirmation: return QStringLiteral("Подтверждение");
  }
  return {};
}

// The button that leaves everything as it is.
QMessageBox::StandardButton SafeButtonOf(Buttons buttons) {
  // The safe button is also the escape button in Ask. For example, YesNo gives No, so pressing
  // Escape answers No.
  switch (buttons) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Cancel;
  }
  return QMessageBox::NoButton;
}

// Any preset other than Safe picks the affirmative button: Ok for Ok and OkCancel, Yes for YesNo
// and YesNoCancel.
QMessageBox::StandardButton DefaultButtonOf(Buttons buttons, Preset preset) {
  if (preset == Preset::Safe) return SafeButtonOf(buttons);
  return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? QMessageBox::Ok : QMessageBox::Yes;
}

// Owns its dialog, which has no cancel button; with a 300 ms minimum duration, the dialog appears
// only for work expected to take longer than that.
class QtProgress : public IProgress {
 public:
  QtProgress(QWidget* parent, const std::string& title, int64_t maximum)
      : dialog_(Q(title), QString(), 0, 100, parent) {
    dialog_.setWindowTitle(Q(title));
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setCancelButton(nullptr);
    dialog_.setMinimumDuration(300);
    SetMaximum(maximum);
  }
  void SetMaximum(int64_t maximum) override {
    maximum_ = maximum;
    // A maximum of zero or less sets the range to 0..0, which Qt shows as a busy indicator.
    // Otherwise the range is always 0..1000, whatever the caller's maximum.
    dialog_.setMaximum(maximum > 0 ? 1000 : 0);
  }
  void SetPosition(int64_t position) override {
    // Scales to per mille in int64 before narrowing: position 500000 of maximum 2000000 gives
    // 500000*1000/2000000 = 250. With no positive maximum, only events are processed.
    if (maximum_ > 0) dialog_.setValue(static_cast<int>(position * 1000 / maximum_));
    // Lets the dialog repaint during the caller's loop without letting the user click into the
    // window.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  void SetText(const std::string& text) override {
    dialog_.setLabelText(Q(text));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }

 private:
  QProgressDialog dialog_;
  int64_t maximum_ = 0;
};

}  // namespace

QString QtFileFilter(const std::string& filter) {
  // Parts alternate description, pattern; only descriptions are kept. "A (*.a)|*.a|B" splits into
  // three parts, and the loop stops after i=0 (2+1<3 fails), giving "A (*.a)".
  const QStringList parts = Q(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i];
  return out.join(";;");
}

QWidget* QtUserInterface::Parent() const { return parent_ ? parent_ : QApplication::activeWindow(); }

Answer QtUserInterface::Ask(const std::string& text, MessageKind kind, Buttons buttons, Preset preset) {
  // Created with no buttons; the switch below sets them from the button set.
  QMessageBox box(IconOf(kind), CaptionOf(kind), Q(text), QMessageBox::NoButton, Parent());
  switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  // Replaces Qt's texts with Russian ones; button() returns null for buttons absent from this box,
  // so those are skipped.
  static const std::pair<QMessageBox::StandardButton, const char*> kTexts[] = {
      {QMessageBox::Yes, "Да"}, {QMessageBox::No, "Нет"}, {QMessageBox::Cancel, "Отмена"}};
  for (const auto& [button, text] : kTexts)
    if (QAbstractButton* b = box.button(button)) b->setText(QString::fromUtf8(text));
  box.setDefaultButton(DefaultButtonOf(buttons, preset));
  // Escape gives the safe button: Cancel, No, or Ok for an Ok-only box.
  box.setEscapeButton(box.button(SafeButtonOf(buttons)));
  switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Cancel and any other result, such as NoButton, answer Cancel.
    default: return Answer::Cancel;
  }
}

void QtUserInterface::Show(const std::string& text, MessageKind kind) {
  QMessageBox box(IconOf(kind), CaptionOf(kind), Q(text), QMessageBox::Ok, Parent());
  box.exec();
}

int QtUserInterface::Choose(const std::string& title, const std::vector<std::string>& options,
                            int preselected) {
  QStringList items;
  for (const auto& o : options) items << Q(o);
  bool ok = false;
  // The title serves as both window title and label; the list is not editable, and a negative
  // preselection starts on the first item.
  const QString chosen = QInputDialog::getItem(Parent(), Q(title), Q(title), items,
                                               preselected < 0 ? 0 : preselected, false, &ok);
  // The index is found by text, so duplicate option texts give the first match; a cancelled dialog
  // gives -1.
  return ok ? static_cast<int>(items.indexOf(chosen)) : -1;
}

std::optional<std::string> QtUserInterface::AskFile(const FileQuestion& q) {
  const QString folder = q.folder.empty() ? StartFolder() : Q(q.folder);
  // With a file name the dialog starts on that file inside the folder; otherwise it starts in the
  // folder itself.
  const QString start = q.file_name.empty() ? folder : QDir(folder).filePath(Q(q.file_name));
  const QString file =
      q.save ? QFileDialog::getSaveFileName(Parent(), Q(q.title), start, QtFileFilter(q.filter))
             : QFileDialog::getOpenFileName(Parent(), Q(q.title), start, QtFileFilter(q.filter));
  // An empty result means the dialog was cancelled.
  if (file.isEmpty()) return std::nullopt;
  // Only a question without a folder of its own updates the last-used folder, so a caller's fixed
  // folder never replaces it.
  if (q.folder.empty()) Set(keys::kLastFileFolder, QFileInfo(file).absolutePath().toStdString());
  return file.toStdString();
}

std::unique_ptr<IProgress> QtUserInterface::StartProgress(const std::string& title, int64_t maximum) {
  // The dialog lives as long as the returned object and closes when it is destroyed.
  return std::make_unique<QtProgress>(Parent(), title, maximum);
}

}  // namespace ks
