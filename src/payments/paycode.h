// The budget-classification lines of a payment order: the printed text of
// a line (FORMED) built from the line format of the settings by the report
// expression parser, and the checks a line passes before it is stored.
#pragma once

#include <string>
#include <string_view>

#include "frames/budgetlines.h"

namespace ks {

class SettingsImage;

// The longest printed text a line may have (the PAYCODE column FORMED).
inline constexpr std::size_t kBudgetFormedWidth = 200;
// The message of a line whose text cannot be built or stored.
inline constexpr const char* kBadBudgetFormat = "неверный формат";

// The line format the program uses when the settings hold none.
std::string DefaultBudgetLineFormat();
// The format of the settings (DEFAULTS/DEFEPDMFORMAT.2), the default when absent.
std::string BudgetLineFormat(const SettingsImage& settings);

// The line's text from the format; throws ks::Exception with the reason
// ("неверный формат" cases) when it cannot.
std::string FormBudgetLineText(std::string_view format, const BudgetLine& line,
                               std::string_view p_ofk_dep);
// Checks a line for storing (texts within their PAYCODE columns, text built,
// FORMED <= 200): empty = fine.
std::string BudgetLineProblem(std::string_view format, const BudgetLine& line,
                              std::string_view p_ofk_dep);

}  // namespace ks
