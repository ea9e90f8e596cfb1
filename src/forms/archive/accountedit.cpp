/*
 * Colours alternate five-character groups of the field's text. It builds format runs from the text
 * and the selection and sends them to the edit as an input method event. Every change of text,
 * selection or cursor rebuilds the runs; the cursor counts because the event's positions are
 * relative to it.
 */
#include "forms/archive/accountedit.h"

#include <QCoreApplication>
#include <QInputMethodEvent>

namespace ks {
namespace {

// Positions count from 0: 0 to 4 are plain, 5 to 9 coloured, 10 to 14 plain and 15 to 19 coloured.
constexpr int kGroup = 5;

// Every second group of five characters is coloured.
bool InColouredGroup(int position) { return (position / kGroup) % 2 == 1; }

}  // namespace

TAccountEdit::TAccountEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, &TAccountEdit::ApplyFormats);
  connect(this, &QLineEdit::selectionChanged, this, &TAccountEdit::ApplyFormats);
  connect(this, &QLineEdit::cursorPositionChanged, this, &TAccountEdit::ApplyFormats);
}

QList<QTextLayout::FormatRange> TAccountEdit::Formats() const {
  QList<QTextLayout::FormatRange> formats;
  const int first_selected = hasSelectedText() ? selectionStart() : -1;
  const int last_selected = hasSelectedText() ? selectionEnd() : -1;
  for (int i = 0; i < text().size(); ++i) {
    if (!InColouredGroup(i)) continue;
    // The selection is half-open, from selectionStart up to but not including selectionEnd.
    // Without a selection both bounds are -1, so no character counts as selected.
    const bool selected = i >= first_selected && i < last_selected;
    const QColor colour = selected ? SelectedGroupColour() : GroupColour();
    // Neighbouring characters of one colour make one run.
    if (!formats.isEmpty() && formats.back().start + formats.back().length == i &&
        formats.back().format.foreground().color() == colour) {
      ++formats.back().length;
      continue;
    }
    QTextLayout::FormatRange range;
    range.start = i;
    range.length = 1;
    range.format.setForeground(colour);
    formats.append(range);
  }
  return formats;
}

// A line edit takes character formats through an input method event whose
// positions count from the cursor.
void TAccountEdit::ApplyFormats() {
  // While the formats' own event is being sent, further calls return at once, so applying the
  // formats never recurses.
  if (applying_) return;
  applying_ = true;
  QList<QInputMethodEvent::Attribute> attributes;
  for (const QTextLayout::FormatRange& r : Formats())
    attributes.append(QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, r.start - cursorPosition(),
                                                   r.length, r.format));
  QInputMethodEvent event(QString(), attributes);
  QCoreApplication::sendEvent(this, &event);
  applying_ = false;
}

}  // namespace ks
