/*
 * Adapts Qt widgets to IKSDocControl. The widget's class, checked once in the constructor, picks a
 * kind. GetValue and SetValue switch on that kind to convert between the widget's contents and
 * Value through the Given and Taken helpers. BoundControlsOf walks a widget tree, finds the
 * widgets with a ControlField property and gives each one adapter that lives as the widget's
 * child.
 */
#include "forms/widgets/boundcontrol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "base/errors.h"
#include "forms/widgets/dateedit.h"
#include "forms/widgets/dictcombo.h"
#include "forms/widgets/qtconv.h"

namespace ks {
namespace {

using Kind = TBoundControl::Kind;

// The kind of a widget, the more special classes first.
Kind KindOf(QWidget* w) {
  // A widget takes the first kind whose class it is, so where one listed class derives from
  // another, the order of these tests decides.
  if (qobject_cast<TDictComboBox*>(w)) return Kind::Lookup;
  if (auto* combo = qobject_cast<QComboBox*>(w))
    return combo->isEditable() ? Kind::EditCombo : Kind::ListCombo;
  if (qobject_cast<TDateEdit*>(w)) return Kind::Date;
  if (qobject_cast<QLineEdit*>(w)) return Kind::Text;
  if (qobject_cast<QTextEdit*>(w)) return Kind::Lines;
  if (qobject_cast<QPlainTextEdit*>(w)) return Kind::PlainLines;
  if (qobject_cast<QCheckBox*>(w)) return Kind::Check;
  if (qobject_cast<QDoubleSpinBox*>(w)) return Kind::Float;
  // Any other widget class ends in an exception that names the widget, its class and its field.
  throw Exception("Элемент " + w->objectName().toStdString() + " (" + w->metaObject()->className() +
                  ") не может быть связан с полем " +
                  w->property(kControlFieldProperty).toString().toStdString());
}

template <class W>
W* As(QWidget* w) {
  // Unchecked cast: kind_ was chosen by KindOf from this same widget, so its class is known.
  return static_cast<W*>(w);
}

std::vector<std::string> LinesOf(const QString& text) {
  std::vector<std::string> lines;
  // Empty text gives no lines rather than one empty line; "a\nb" gives two lines, and a trailing
  // newline gives an empty last line.
  if (!text.isEmpty())
    for (const QString& line : text.split(QLatin1Char('\n'))) lines.push_back(line.toStdString());
  return lines;
}

QString TextOf(const std::vector<std::string>& lines) {
  QStringList out;
  for (const std::string& line : lines) out << Q(line);
  return out.join(QLatin1Char('\n'));
}

}  // namespace

// Parented to the widget, the adapter is deleted with it and is found again by BoundControlsOf as
// a direct child.
TBoundControl::TBoundControl(QWidget* widget) : QObject(widget), widget_(widget), kind_(KindOf(widget)) {}

std::string TBoundControl::ControlField() const {
  return widget_->property(kControlFieldProperty).toString().toStdString();
}

Value TBoundControl::GetValue() const {
  switch (kind_) {
    case Kind::Text: return TextGiven(As<QLineEdit>(widget_)->text().toStdString());
    case Kind::EditCombo: return TextGiven(As<QComboBox>(widget_)->currentText().toStdString());
    case Kind::ListCombo: return IndexGiven(As<QComboBox>(widget_)->currentIndex());
    case Kind::Lines: return LinesGiven(LinesOf(As<QTextEdit>(widget_)->toPlainText()));
    case Kind::PlainLines: return LinesGiven(LinesOf(As<QPlainTextEdit>(widget_)->toPlainText()));
    case Kind::Check: return CheckGiven(As<QCheckBox>(widget_)->isChecked());
    // An empty edit passes a null QDate to FromQDate.
    case Kind::Date: return DateGiven(FromQDate(As<TDateEdit>(widget_)->Date().value_or(QDate())));
    case Kind::Float: return FloatGiven(As<QDoubleSpinBox>(widget_)->value());
    case Kind::Lookup: {
      const int64_t uid = As<TDictComboBox>(widget_)->Value();  // 0: none
      // UID 0 from the combo becomes no key.
      return KeyGiven(uid ? std::optional<int64_t>(uid) : std::nullopt);
    }
  }
  return {};
}

void TBoundControl::SetValue(const Value& value) {
  switch (kind_) {
    case Kind::Text: As<QLineEdit>(widget_)->setText(Q(TextTaken(value))); break;
    case Kind::EditCombo: As<QComboBox>(widget_)->setCurrentText(Q(TextTaken(value))); break;
    case Kind::ListCombo: {
      auto* combo = As<QComboBox>(widget_);
      // The combo's item count is passed to IndexTaken along with the value.
      combo->setCurrentIndex(IndexTaken(value, combo->count()));
      break;
    }
    case Kind::Lines: As<QTextEdit>(widget_)->setPlainText(TextOf(LinesTaken(value))); break;
    case Kind::PlainLines: As<QPlainTextEdit>(widget_)->setPlainText(TextOf(LinesTaken(value))); break;
    case Kind::Check: As<QCheckBox>(widget_)->setChecked(CheckTaken(value)); break;
    case Kind::Date: {
      // Day 0 is how the tables keep no date.
      const std::optional<double> day = DateTaken(value);
      // A missing day, or any day below 1, shows as an empty edit.
      As<TDateEdit>(widget_)->SetDate(day && *day >= 1 ? ToQDate(*day) : QDate());
      break;
    }
    case Kind::Float: As<QDoubleSpinBox>(widget_)->setValue(FloatTaken(value)); break;
    // No key is shown as UID 0.
    case Kind::Lookup: As<TDictComboBox>(widget_)->SetValue(KeyTaken(value).value_or(0)); break;
  }
}

void TBoundControl::SetMaxLength(int chars) {
  // Only text and editable-combo kinds take a length; other kinds ignore it, as does a combo with
  // no line edit.
  if (kind_ == Kind::Text)
    As<QLineEdit>(widget_)->setMaxLength(chars);
  else if (kind_ == Kind::EditCombo && As<QComboBox>(widget_)->lineEdit())
    As<QComboBox>(widget_)->lineEdit()->setMaxLength(chars);
}

std::vector<IKSDocControl*> BoundControlsOf(QWidget* root) {
  std::vector<IKSDocControl*> controls;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    // Widgets with no ControlField, or an empty one, are skipped.
    if (w->property(kControlFieldProperty).toString().isEmpty()) continue;
    // An adapter already made for this widget is reused, so repeated calls give the same controls.
    auto* control = w->findChild<TBoundControl*>(QString(), Qt::FindDirectChildrenOnly);
    controls.push_back(control ? control : new TBoundControl(w));
  }
  return controls;
}

}  // namespace ks
