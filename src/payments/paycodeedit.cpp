#include "payments/paycodeedit.h"

#include <optional>

#include "base/codepage.h"
#include "base/errors.h"
#include "base/format.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "payments/paycode.h"

namespace ks {
namespace {

// The index of a field of the window by its name.
std::size_t FieldIndex(std::string_view name) {
  // A linear search over PayCodeFields(); a name that is not there throws instead of returning an
  // index.
  const std::vector<PayCodeField>& fields = PayCodeFields();
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == name) return i;
  throw Exception("Нет поля " + std::string(name));
}

std::size_t SumField() {
  // Looked up once on the first call and cached. If FieldIndex throws, the static stays
  // uninitialised and the next call searches again.
  static const std::size_t kIndex = FieldIndex(kBudgetSumField);
  return kIndex;
}
std::size_t AccountField() {
  static const std::size_t kIndex = FieldIndex("OFK_DEP");
  return kIndex;
}

// The sum as its edit shows it: two decimals, or every decimal it has
// beyond them so that a store never rounds it.
std::string SumText(double sum) {
  // For example, 12.5 rounds to itself and shows as "12.50". 12.345 differs from its two-decimal
  // rounding, so FloatToStr keeps all its digits, and a later Store reads back the same value.
  if (RoundHalfUp(sum, 2) == sum) return FormatFloat("#0.00", sum);
  return FloatToStr(sum);
}

std::string LineMessage(int index, const std::string& problem) {
  // Indexes are zero-based and messages one-based, so index 0 reads "Строка 1: ...".
  return "Строка " + std::to_string(index + 1) + ": " + problem;
}

}  // namespace

BudgetLinesEditor::BudgetLinesEditor(std::vector<BudgetLine> lines, std::string format,
                                     std::string payer_ofk_dep, std::string payee_code)
    : lines_(std::move(lines)),
      edits_(PayCodeFields().size()),
      format_(std::move(format)),
      payer_ofk_dep_(std::move(payer_ofk_dep)),
      payee_code_(std::move(payee_code)) {
  // items_ starts as each line's stored text, one entry per line, and every insertion or removal
  // below changes lines_ and items_ together.
  for (const BudgetLine& line : lines_) items_.push_back(line.formed);
  // This is the only place the account edit is written: Show skips read-only fields and EditField
  // refuses them.
  edits_[AccountField()] = payer_ofk_dep_;
  // With no lines, current_ stays -1 and nothing is shown or stored until the first edit or Add.
  if (lines_.empty()) return;
  current_ = 0;
  Show(0);
  Store();
}

bool BudgetLinesEditor::ReadOnly(std::size_t field) { return field == AccountField(); }

bool BudgetLinesEditor::EditField(std::size_t field, std::string_view text) {
  // Rejects an index out of range, the read-only field, a text with more characters than the
  // field's width, or a text that TryUtf8ToCp1251 cannot convert.
  if (field >= edits_.size() || ReadOnly(field)) return false;
  if (CharCount(text) > PayCodeFields()[field].width || !TryUtf8ToCp1251(text)) return false;
  edits_[field] = text;
  // A first edit on an empty list creates a blank line, so the text has a line to be stored into.
  if (lines_.empty()) {
    lines_.emplace_back();
    items_.emplace_back();
    current_ = 0;
  }
  Store();
  return true;
}

void BudgetLinesEditor::EditFormat(std::string_view text) {
  format_ = text;
  // A changed format invalidates any earlier Accept until Accept runs again.
  accepted_ = false;
  Store();
}

void BudgetLinesEditor::Add() {
  // Restores the old line's item if its sum edit was unreadable, before the new line becomes
  // current.
  Settle();
  lines_.emplace_back();
  items_.emplace_back();
  current_ = static_cast<int>(lines_.size()) - 1;
  // Store runs before Show, so the new line takes the values still in the edits; Show then
  // rewrites the sum edit in SumText's form.
  Store();
  Show(current_);
}

void BudgetLinesEditor::Delete() {
  if (lines_.empty()) return;
  accepted_ = false;
  // The line whose edits failed is the current one, which is erased here, so its kept item is no
  // longer needed.
  unreadable_ = false;
  lines_.erase(lines_.begin() + current_);
  items_.erase(items_.begin() + current_);
  // Deleting the last line moves current_ back one; deleting the only line leaves it at -1, with
  // the edits keeping their texts.
  if (current_ >= static_cast<int>(lines_.size())) current_ = static_cast<int>(lines_.size()) - 1;
  if (current_ >= 0) Show(current_);
}

void BudgetLinesEditor::Select(int index) {
  // Clicks outside the list are ignored and change nothing.
  if (index < 0 || index >= static_cast<int>(lines_.size())) return;
  Settle();
  current_ = index;
  Show(index);
}

std::string BudgetLinesEditor::Accept() {
  accepted_ = false;
  // While the current sum edit cannot be parsed, nothing is rebuilt and the current line is named.
  if (unreadable_)
    return LineMessage(current_,
                       std::string(kBadBudgetFormat) + ": сумма по классификации не является числом");
  std::string first;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // Every line takes the payer's account here, not only the lines that were edited.
    lines_[i].ofk_dep = payer_ofk_dep_;
    const std::string problem = RebuildBudgetLine(format_, lines_[i], payee_code_);
    items_[i] = problem.empty() ? lines_[i].formed : kBadBudgetFormat;
    // All items are refreshed, but only the first failing line is reported.
    if (!problem.empty() && first.empty()) first = LineMessage(static_cast<int>(i), problem);
  }
  accepted_ = first.empty();
  return first;
}

// The line's values go into every edit but the payer's account.
void BudgetLinesEditor::Show(int index) {
  Settle();
  // at throws on a bad index; every caller passes an index already checked against lines_.
  const BudgetLine& line = lines_.at(static_cast<std::size_t>(index));
  const std::vector<PayCodeField>& fields = PayCodeFields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (ReadOnly(i)) continue;
    // A field with a member pointer copies that string. The sum field has none and is formatted
    // from line.sum_str.
    edits_[i] = fields[i].text ? line.*fields[i].text : SumText(line.sum_str);
  }
}

// The edits go into the current line and its text is rebuilt; a sum that
// is not a number leaves the line as it was and marks its item.
void BudgetLinesEditor::Store() {
  // With no current line there is nothing to store into, for example after a format edit on an
  // empty list.
  if (current_ < 0 || current_ >= static_cast<int>(lines_.size())) return;
  accepted_ = false;
  const std::size_t at = static_cast<std::size_t>(current_);
  const std::string sum_text = Trim(edits_[SumField()]);
  // A blank sum counts as 0, so clearing the edit stores 0.00 rather than marking the line.
  const std::optional<double> sum = sum_text.empty() ? 0.0 : ParseFloat(sum_text);
  if (!sum) {
    // Saved only on the first failure, so a run of bad keystrokes still restores the item from
    // before the first one.
    if (!unreadable_) kept_item_ = items_[at];
    unreadable_ = true;
    items_[at] = kBadBudgetFormat;
    // Returning here leaves every field of the line as it was, not only the sum.
    return;
  }
  unreadable_ = false;
  BudgetLine& line = lines_[at];
  const std::vector<PayCodeField>& fields = PayCodeFields();
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].text) line.*fields[i].text = edits_[i];
  line.sum_str = *sum;
  const std::string problem = RebuildBudgetLine(format_, line, payee_code_);
  items_[at] = problem.empty() ? line.formed : kBadBudgetFormat;
}

// Edits that could not be stored are dropped when another line is shown:
// the current line keeps its values and its item comes back.
void BudgetLinesEditor::Settle() {
  // The edit texts are left as typed; Show, which usually follows, overwrites them.
  if (!unreadable_) return;
  unreadable_ = false;
  if (current_ >= 0 && current_ < static_cast<int>(items_.size()))
    items_[static_cast<std::size_t>(current_)] = kept_item_;
}

bool EditBudgetLines(IBudgetLinesDialog& dialog, std::vector<BudgetLine>& lines, SettingsImage& settings,
                     std::string_view payer_ofk_dep, std::string_view payee_code) {
  // The editor works on its own copy of the lines, so cancelling leaves the caller's vector
  // untouched.
  BudgetLinesEditor editor(lines, BudgetLineFormat(settings), std::string(payer_ofk_dep),
                           std::string(payee_code));
  // A closed dialog or a model not in the accepted state changes neither the lines nor the
  // settings.
  if (!dialog.Run(editor) || !editor.Accepted()) return false;
  lines = editor.Lines();
  SetBudgetLineFormat(settings, editor.Format());
  return true;
}

}  // namespace ks
