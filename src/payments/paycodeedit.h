// The window "Строки платежного поручения по бюджетной классификации" as a
// core model: one edit per field of a line, the format edit, the list of
// the lines' texts and the buttons "Добавить", "Удалить", "ОК", "Отмена".
//
// The window edits a copy of the document's lines and of the format: "ОК"
// gives every line the payer's treasury account and its text from the
// format, and commits both only when every line can be stored; "Отмена"
// (Escape, closing) leaves the document's lines and the format as they were.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "frames/budgetlines.h"

namespace ks {

class SettingsImage;

class BudgetLinesEditor {
 public:
  // Opens over a copy of the lines: the payer's account goes into the
  // OFK_DEP edit, line 0 (when there is one) is shown and stored, so it
  // takes that account and its text is rebuilt.
  BudgetLinesEditor(std::vector<BudgetLine> lines, std::string format, std::string payer_ofk_dep,
                    std::string payee_code);

  // What the window shows.
  const std::vector<std::string>& Items() const { return items_; }  // the list box
  int Current() const { return current_; }                          // -1: no line
  // The text of a field's edit, by its index in PayCodeFields().
  const std::string& EditText(std::size_t field) const { return edits_.at(field); }
  const std::string& Format() const { return format_; }
  const std::vector<BudgetLine>& Lines() const { return lines_; }
  static bool ReadOnly(std::size_t field);  // the OFK_DEP edit

  // What the user does. A field edit refuses (false, nothing changed) a
  // text longer than its column, a character the tables cannot hold and
  // any change of the read-only edit; otherwise the edits are stored into
  // the current line (a line is created first when there is none).
  bool EditField(std::size_t field, std::string_view text);
  // The format in force becomes the text; the current line is stored.
  void EditFormat(std::string_view text);
  // A new line at the end, a copy of the values shown, becomes current.
  void Add();
  // Removes the current line; the one now at its place (else the last) is shown.
  void Delete();
  // A click on the list box: the line's values go into the edits.
  void Select(int index);
  // "ОК": every line takes the payer's account and its text from the format.
  // Empty when the lines may be committed, else "Строка %d: %s" for the
  // first line that cannot be stored (the window stays open).
  std::string Accept();
  // True after an Accept that found no problem, until the next change.
  bool Accepted() const { return accepted_; }

 private:
  void Show(int index);
  void Store();
  void Settle();

  std::vector<BudgetLine> lines_;
  std::vector<std::string> items_;
  std::vector<std::string> edits_;
  std::string format_;
  std::string payer_ofk_dep_;
  std::string payee_code_;
  int current_ = -1;
  bool unreadable_ = false;  // the current edits could not be stored
  std::string kept_item_;    // the current line's item before they could not
  bool accepted_ = false;
};

// The window, shown modally over a model; true when it closed through "ОК"
// with the model accepted.
class IBudgetLinesDialog {
 public:
  virtual ~IBudgetLinesDialog() = default;
  virtual bool Run(BudgetLinesEditor& editor) = 0;
};

// Opens the window over the document's lines with the format of the
// settings, the payer's treasury account (the own firm's OFKDEP) and the
// payee's code (the partner's OFKCODE, else its RASDEP). On "ОК" the lines
// and the format take the window's and the result is true (the caller marks
// the document modified); otherwise nothing changes.
bool EditBudgetLines(IBudgetLinesDialog& dialog, std::vector<BudgetLine>& lines, SettingsImage& settings,
                     std::string_view payer_ofk_dep, std::string_view payee_code);

}  // namespace ks
