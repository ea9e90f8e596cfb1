// TAccountEdit: the account field of the search window. The characters at
// the 6th to 10th, 16th to 20th, ... positions are drawn green, so that a
// 20-digit account reads in groups of five; selected, those characters are
// drawn in RGB 255, 127, 255.
#pragma once

#include <QLineEdit>
#include <QTextLayout>

namespace ks {

class TAccountEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TAccountEdit(QWidget* parent = nullptr);

  static QColor GroupColour() { return QColor(0, 128, 0); }
  static QColor SelectedGroupColour() { return QColor(255, 127, 255); }
  // The coloured runs for the current text and selection.
  QList<QTextLayout::FormatRange> Formats() const;

 private:
  void ApplyFormats();

  bool applying_ = false;  // the formats' own event is being handled
};

}  // namespace ks
