// The Qt bound controls: a widget whose dynamic property ControlField
// names a value (set in the .ui file) is an IKSDocControl through one
// adapter, which gives and takes the value by the rules of
// documents/doccontrol.h for its kind of widget:
//
//   QLineEdit, editable QComboBox        text
//   QComboBox in drop-down-list style    item index
//   QTextEdit, QPlainTextEdit            lines
//   QCheckBox                            Boolean
//   TDateEdit                            date (empty for none)
//   QDoubleSpinBox                       a number (float edit)
//   TDictComboBox                        the chosen row's UID
//
// Document frames hand the controls to LoadBoundValues/StoreBoundValues,
// dictionary editors to LoadRowValues/StoreRowValues.
#pragma once

#include <QObject>
#include <vector>

#include "documents/doccontrol.h"

class QWidget;

namespace ks {

inline constexpr const char* kControlFieldProperty = "ControlField";

class TBoundControl : public QObject, public IKSDocControl {
  Q_OBJECT

 public:
  // The kinds of widget the adapter binds.
  enum class Kind { Text, EditCombo, ListCombo, Lines, PlainLines, Check, Date, Lookup, Float };

  // Becomes a child of the widget; a widget of no kind above is refused
  // with an exception naming it.
  explicit TBoundControl(QWidget* widget);

  QWidget* widget() const { return widget_; }
  Kind kind() const { return kind_; }

  std::string ControlField() const override;
  Value GetValue() const override;
  void SetValue(const Value& value) override;
  void SetMaxLength(int chars) override;

 private:
  QWidget* widget_;
  Kind kind_;
};

// The bound controls among the descendants of `root` (the widgets with a
// ControlField), in component order. Each widget keeps its one adapter:
// asking again gives the same controls.
std::vector<IKSDocControl*> BoundControlsOf(QWidget* root);

}  // namespace ks
