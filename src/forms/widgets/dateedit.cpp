/*
 * Implements the date field: Parse turns typed text into a QDate, widening two-digit years through
 * FullYear, and returns an invalid date when the text is no date. Every text change, including
 * those made by SetDate, recolours the field and emits dateChanged. When editing finishes, a
 * parsed date is rewritten in the dd.MM.yyyy form. Date() reads the value and throws on text that
 * is no date. The calendar popup is built on its first opening and reused, and a pick in it goes
 * back through SetDate, so it takes the same text-change path as typing.
 */
#include "forms/widgets/dateedit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>

#include "base/errors.h"

namespace ks {
namespace {

// The one output form used by SetDate and Normalize; Normalize compares the text with it to decide
// whether to rewrite.
const QString kFormat = QStringLiteral("dd.MM.yyyy");

// A small calendar sheet for the field's button.
QIcon CalendarIcon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QColor(80, 80, 80));
  p.setBrush(Qt::white);
  p.drawRect(1, 2, 13, 12);
  p.fillRect(2, 3, 12, 3, QColor(200, 60, 60));
  // A 3 by 2 grid of 2x2 dots at x = 3, 7, 11 and y = 8, 11, under the coloured top band.
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 3; ++col) p.fillRect(3 + col * 4, 8 + row * 3, 2, 2, QColor(80, 80, 80));
  return QIcon(pixmap);
}

// A two-digit year is the nearest one not more than twenty years ahead.
int FullYear(int year, int digits) {
  // Only a two-digit year changes: it becomes 20yy when that is at most twenty years past the
  // current year, else 19yy; if the limit is 2045, "45" gives 2045 and "46" gives 1946. The
  // patterns yield only 2 or 4 digits.
  if (digits != 2) return year;
  const int limit = QDate::currentDate().year() + 20;
  return 2000 + year <= limit ? 2000 + year : 1900 + year;
}

}  // namespace

TDateEdit::TDateEdit(QWidget* parent) : QLineEdit(parent) {
  setPlaceholderText(QStringLiteral("ДД.ММ.ГГГГ"));
  setClearButtonEnabled(true);
  // Ten characters is the length of dd.MM.yyyy.
  setMaxLength(10);
  QAction* open = addAction(CalendarIcon(), QLineEdit::TrailingPosition);
  open->setToolTip(QStringLiteral("Календарь (F4)"));
  connect(open, &QAction::triggered, this, &TDateEdit::ShowCalendar);
  connect(this, &QLineEdit::editingFinished, this, &TDateEdit::Normalize);
  // Runs on programmatic setText as well as on typing, so SetDate and Normalize also emit
  // dateChanged.
  connect(this, &QLineEdit::textChanged, this, [this] {
    MarkValidity();
    emit dateChanged();
  });
}

QDate TDateEdit::Parse(const QString& text) {
  // Day and month take one or two digits, and the separators may differ from each other ("5-3.07"
  // matches).
  static const QRegularExpression kDotted(
      QStringLiteral("^(\\d{1,2})[./,-](\\d{1,2})[./,-](\\d{2}|\\d{4})$"));
  // Six or eight bare digits, split as dd MM yy or dd MM yyyy.
  static const QRegularExpression kDigits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
  const QString t = text.trimmed();
  QRegularExpressionMatch m = kDotted.match(t);
  if (!m.hasMatch()) m = kDigits.match(t);
  if (!m.hasMatch()) return {};
  const QString year = m.captured(3);
  // Group 1 is the day, 2 the month and 3 the year; an impossible day such as 31.02 gives an
  // invalid QDate rather than an error.
  return QDate(FullYear(year.toInt(), int(year.size())), m.captured(2).toInt(), m.captured(1).toInt());
}

// An empty field counts as valid, because empty means no date.
bool TDateEdit::HasValidText() const { return IsEmpty() || Parse(text()).isValid(); }

std::optional<QDate> TDateEdit::Date() const {
  if (IsEmpty()) return std::nullopt;
  const QDate date = Parse(text());
  if (!date.isValid())
    throw Exception("«" + text().trimmed().toStdString() + "» не дата: введите дату в виде ДД.ММ.ГГГГ");
  return date;
}

void TDateEdit::SetDate(const QDate& date) { setText(date.isValid() ? date.toString(kFormat) : QString()); }

void TDateEdit::Normalize() {
  const QDate date = Parse(text());
  // Text that is already canonical is left alone, so no extra textChanged is emitted; invalid text
  // stays as typed.
  if (date.isValid() && text() != date.toString(kFormat)) SetDate(date);
}

void TDateEdit::MarkValidity() {
  const bool valid = HasValidText();
  setStyleSheet(valid ? QString() : QStringLiteral("QLineEdit { background: #ffe0e0; }"));
  setToolTip(valid ? QString() : QStringLiteral("Введите дату в виде ДД.ММ.ГГГГ"));
}

void TDateEdit::ShowCalendar() {
  // Parented to the field with the Popup flag, so it floats as its own window and closes on a
  // click outside it.
  if (!calendar_) {
    calendar_ = new QCalendarWidget(this);
    calendar_->setWindowFlags(Qt::Popup);
    calendar_->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    calendar_->setFirstDayOfWeek(Qt::Monday);
    calendar_->setGridVisible(true);
    auto take = [this](QDate date) {
      SetDate(date);
      calendar_->hide();
      setFocus();
    };
    connect(calendar_, &QCalendarWidget::clicked, this, take);
    connect(calendar_, &QCalendarWidget::activated, this, take);
  }
  // Opens at the parsed date or at today; the page is set to that month explicitly.
  const QDate shown = Parse(text());
  const QDate start = shown.isValid() ? shown : QDate::currentDate();
  calendar_->setSelectedDate(start);
  calendar_->setCurrentPage(start.year(), start.month());
  calendar_->adjustSize();
  // The popup is top-level, so it is placed in global coordinates just below the field.
  calendar_->move(mapToGlobal(QPoint(0, height())));
  calendar_->show();
  calendar_->setFocus();
}

void TDateEdit::keyPressEvent(QKeyEvent* event) {
  const bool open = event->key() == Qt::Key_F4 ||
                    (event->key() == Qt::Key_Down && event->modifiers().testFlag(Qt::AltModifier));
  // F4 and Alt+Down are consumed here and never reach QLineEdit.
  if (open) return ShowCalendar();
  QLineEdit::keyPressEvent(event);
}

}  // namespace ks
