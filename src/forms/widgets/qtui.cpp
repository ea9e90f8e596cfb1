#include "forms/widgets/qtui.h"
#include "forms/widgets/qtconv.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QAbstractButton>
#include <QMessageBox>
#include <QProgressDialog>

namespace ks {
namespace {


QMessageBox::Icon IconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Confirmation: return QMessageBox::Question;
  }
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
    dialog_.setMaximum(maximum > 0 ? 1000 : 0);
  }
  void SetPosition(int64_t position) override {
    if (maximum_ > 0) dialog_.setValue(static_cast<int>(position * 1000 / maximum_));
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
  const QStringList parts = Q(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i];
  return out.join(";;");
}

QWidget* QtUserInterface::Parent() const {
  return parent_ ? parent_ : QApplication::activeWindow();
}

Answer QtUserInterface::Ask(const std::string& text, MessageKind kind, Buttons buttons) {
  QMessageBox box(IconOf(kind), CaptionOf(kind), Q(text), QMessageBox::NoButton, Parent());
  switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  static const std::pair<QMessageBox::StandardButton, const char*> kTexts[] = {
      {QMessageBox::Yes, "Да"}, {QMessageBox::No, "Нет"}, {QMessageBox::Cancel, "Отмена"}};
  for (const auto& [button, text] : kTexts)
    if (QAbstractButton* b = box.button(button)) b->setText(QString::fromUtf8(text));
  switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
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
  const QString chosen = QInputDialog::getItem(Parent(), Q(title), Q(title), items,
                                               preselected < 0 ? 0 : preselected, false, &ok);
  return ok ? static_cast<int>(items.indexOf(chosen)) : -1;
}

std::optional<std::string> QtUserInterface::AskFile(const FileQuestion& q) {
  const QString start = q.file_name.empty() ? Q(q.folder) : Q(q.folder + "/" + q.file_name);
  const QString file = q.save ? QFileDialog::getSaveFileName(Parent(), Q(q.title), start, QtFileFilter(q.filter))
                              : QFileDialog::getOpenFileName(Parent(), Q(q.title), start, QtFileFilter(q.filter));
  if (file.isEmpty()) return std::nullopt;
  return file.toStdString();
}

std::unique_ptr<IProgress> QtUserInterface::StartProgress(const std::string& title, int64_t maximum) {
  return std::make_unique<QtProgress>(Parent(), title, maximum);
}

}  // namespace ks
