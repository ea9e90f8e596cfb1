// TDateEdit: the program's date field. It may be empty (no date), takes a
// date typed as dd.MM.yyyy (also d.M.yy and ddMMyyyy, shown back as
// dd.MM.yyyy when the focus leaves), opens its calendar at its date or at
// today (the button at its right, F4 or Alt+Down) and is cleared by its clear
// button or by deleting the text. Text that is not a date stays as typed,
// marked, and is refused when the value is taken.
#pragma once

#include <QDate>
#include <QLineEdit>
#include <optional>

class QCalendarWidget;

namespace ks {

class TDateEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TDateEdit(QWidget* parent = nullptr);

  // The date shown; nullopt when empty. Text that is not a date throws an
  // Exception naming it.
  std::optional<QDate> Date() const;
  // Shows a date; an invalid QDate empties the field.
  void SetDate(const QDate& date);
  bool IsEmpty() const { return text().trimmed().isEmpty(); }
  // True when the text is empty or a date.
  bool HasValidText() const;

  void ShowCalendar();
  QCalendarWidget* calendar() const { return calendar_; }

  // The date of a typed text (dd.MM.yyyy, d.M.yy, ddMMyyyy); invalid when it
  // is none.
  static QDate Parse(const QString& text);

 signals:
  void dateChanged();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Normalize();
  void MarkValidity();

  QCalendarWidget* calendar_ = nullptr;
};

}  // namespace ks
