// The budget-classification lines of a payment order: the printed text of
// a line (FORMED) built from the line format of the settings by the report
// expression parser, and the checks a line passes before it is stored.
//
// The format is text with expressions in square brackets. Text outside the
// brackets is copied as it stands, a quoted section ('...' or "...", the
// quote doubled inside) too, with no expression opened inside it. An
// expression is evaluated with the names of the line (GLAVA, RAZDEL,
// STATIA, VID, KOD_FP, E_KLASS, KKIVNF, KKIVF, KDOH, NUM_BO, MON_FIN,
// SUM_STR as a number, FOUND_P, OFK_DEP, ADD_KLASS, KOD_FIN, FORMED the
// previous text), P_OFK_DEP (the payee's code) and the report functions;
// a text adds itself, a whole number its digits, a fractional number the
// nearest whole number (half away from zero), Null and Empty nothing. A
// Boolean or a date, an unknown name, a syntax error, an unbalanced bracket
// or quote make the whole line fail: never a partial text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "frames/budgetlines.h"

namespace ks {

class SettingsImage;
namespace report {
class FunctionRegistry;
}

// The longest printed text a line may have (the PAYCODE column FORMED).
inline constexpr std::size_t kBudgetFormedWidth = 200;
// What the window shows for a line whose text cannot be built or stored;
// the reason follows it after ": " in the messages.
inline constexpr const char* kBadBudgetFormat = "неверный формат";

// The fields of a line as the window shows them, in its order: the format
// name, the label, the characters the edit holds, and the text member
// (null for SUM_STR, the number).
struct PayCodeField {
  const char* name;
  const char* label;
  std::size_t width;
  std::string BudgetLine::*text;
};
const std::vector<PayCodeField>& PayCodeFields();
// The characters the sum's edit holds (the PAYCODE column SUM_STR, N 19.6).
inline constexpr std::size_t kBudgetSumWidth = 19;

// The line format the program uses when the settings hold none.
std::string DefaultBudgetLineFormat();
// The format of the settings (DEFAULTS/DEFEPDMFORMAT.2), the default when absent.
std::string BudgetLineFormat(const SettingsImage& settings);
void SetBudgetLineFormat(SettingsImage& settings, std::string_view format);

// The functions a format may call: the report module's registry when the
// program has filled it, else the engine's standard functions and the report
// function library.
const report::FunctionRegistry& BudgetLineFunctions();

// The line's text from the format; throws ks::Exception with the reason
// ("неверный формат: ...") when it cannot, a text beyond FORMED included.
std::string FormBudgetLineText(std::string_view format, const BudgetLine& line, std::string_view p_ofk_dep);
std::string FormBudgetLineText(std::string_view format, const BudgetLine& line, std::string_view p_ofk_dep,
                               const report::FunctionRegistry& functions);

// Checks a line for storing (texts within their PAYCODE columns and code
// page, the sum within SUM_STR, text built, FORMED <= 200): empty = fine.
std::string BudgetLineProblem(std::string_view format, const BudgetLine& line, std::string_view p_ofk_dep);
// Rebuilds the line's FORMED from the format (empty when it cannot be
// built) and gives the line's problem as BudgetLineProblem does.
std::string RebuildBudgetLine(std::string_view format, BudgetLine& line, std::string_view p_ofk_dep);

}  // namespace ks
