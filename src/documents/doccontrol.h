// IKSDocControl: a data control of a document frame, bound by name to one
// value of the document, and the rules of where that value is kept.
//
// A bound value lives in one of three places, by its name N:
//   1. N begins with "EXT$" (any case) and is at least 5 characters long:
//      a reference kept in the table EXTREF;
//   2. the DOC table has a column N: that column;
//   3. otherwise the complex list, under N.
//
// The value each kind of control gives and takes is fixed by the functions
// below, shared by the core value holders (used by frames without a
// window, and by tests) and by the Qt widgets:
//
//   control                         gives                    takes
//   edit, button edit, editable     the text; Null when      Null clears; anything
//   combo box                       empty                    else shown as text
//   drop-down list combo box        item index; Null when    Null, no valid integer or
//                                   nothing is chosen        no such item clears
//   memo, memo with coloured text   every line + CR LF;      Null clears; a text
//                                   Null when empty          replaces all lines
//   check box                       a Boolean                Null unchecks; else as
//                                                            a Boolean
//   date edit                       a date; Null before      a date; Null clears
//                                   day 1 (31.12.1899)
//   float edit                      a number                 a number; anything
//                                                            else sets 0
//   lookup combo box                the chosen UID; Null     the UID to choose; Null
//                                                            (or no integer) clears
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace ks {

class IKSDocControl {
 public:
  virtual ~IKSDocControl() = default;
  // The bound name; empty means unbound.
  virtual std::string ControlField() const = 0;
  virtual Value GetValue() const = 0;
  virtual void SetValue(const Value& value) = 0;
  // The most characters the control lets the user type (a row binding
  // gives a text column's width); a control without such a limit ignores it.
  virtual void SetMaxLength(int /*chars*/) {}
};

// The controls that take part in load and save: those with a bound name,
// in the order given (the frame's component order).
std::vector<IKSDocControl*> BoundControls(const std::vector<IKSDocControl*>& components);

enum class BoundPlace { ExtRef, Column, Complex };

bool IsExtRefName(std::string_view name);
// The name after "EXT$" (the FNAME of its EXTREF row).
std::string_view ExtRefName(std::string_view name);
BoundPlace PlaceOfName(std::string_view name, const std::function<bool(std::string_view)>& has_column);

// The integer a value stands for: an integer, or a text (or other value)
// whose text form is a whole decimal number; nothing otherwise.
std::optional<int64_t> ValidInteger(const Value& value);

// --- What each kind of control gives and takes ----------------------------------
Value TextGiven(const std::string& text);
std::string TextTaken(const Value& value);
Value IndexGiven(int index);
int IndexTaken(const Value& value, int item_count);  // -1: nothing chosen
Value LinesGiven(const std::vector<std::string>& lines);
std::vector<std::string> LinesTaken(const Value& value);
Value CheckGiven(bool checked);
bool CheckTaken(const Value& value);
Value DateGiven(std::optional<double> serial);
std::optional<double> DateTaken(const Value& value);
Value FloatGiven(double number);
double FloatTaken(const Value& value);
Value KeyGiven(std::optional<int64_t> key);
std::optional<int64_t> KeyTaken(const Value& value);

// --- Value holders ----------------------------------------------------------------
class TksDocControl : public IKSDocControl {
 public:
  explicit TksDocControl(std::string field = {}) : field_(std::move(field)) {}
  std::string ControlField() const override { return field_; }
  void SetControlField(std::string field) { field_ = std::move(field); }

 private:
  std::string field_;
};

// Single-line edit, edit with a button, editable combo box.
class TksEditControl : public TksDocControl {
 public:
  using TksDocControl::TksDocControl;
  Value GetValue() const override { return TextGiven(text); }
  void SetValue(const Value& value) override { text = TextTaken(value); }
  std::string text;
};

// Combo box in drop-down-list style.
class TksListComboControl : public TksDocControl {
 public:
  using TksDocControl::TksDocControl;
  Value GetValue() const override { return IndexGiven(item_index); }
  void SetValue(const Value& value) override {
    item_index = IndexTaken(value, static_cast<int>(items.size()));
  }
  std::vector<std::string> items;
  int item_index = -1;
};

// Memo, and the memo with coloured text used for requisites.
class TksMemoControl : public TksDocControl {
 public:
  using TksDocControl::TksDocControl;
  Value GetValue() const override { return LinesGiven(lines); }
  void SetValue(const Value& value) override { lines = LinesTaken(value); }
  std::vector<std::string> lines;
};

class TksCheckControl : public TksDocControl {
 public:
  using TksDocControl::TksDocControl;
  Value GetValue() const override { return CheckGiven(checked); }
  void SetValue(const Value& value) override { checked = CheckTaken(value); }
  bool checked = false;
};

class TksDateControl : public TksDocControl {
 public:
  using TksDocControl::TksDocControl;
  Value GetValue() const override { return DateGiven(date); }
  void SetValue(const Value& value) override { date = DateTaken(value); }
  std::optional<double> date;
};

class TksFloatControl : public TksDocControl {
 public:
  using TksDocControl::TksDocControl;
  Value GetValue() const override { return FloatGiven(number); }
  void SetValue(const Value& value) override { number = FloatTaken(value); }
  double number = 0;
};

// Lookup combo box (firm, partner, person, currency): holds a UID.
class TksLookupControl : public TksDocControl {
 public:
  using TksDocControl::TksDocControl;
  Value GetValue() const override { return KeyGiven(key); }
  void SetValue(const Value& value) override { key = KeyTaken(value); }
  std::optional<int64_t> key;
};

}  // namespace ks
