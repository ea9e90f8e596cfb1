// Calculated fields of the dictionaries: the short name of an employee, the
// names of referenced rows shown in grids, and the firm fields report
// templates address by their display labels.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace ks {

class TCBDataSet;
class TdtmFind;

// "Иванов И. П.": the surname, then the initials of the first name and the
// patronymic, each with a point; a missing part adds nothing.
std::string FioOf(std::string_view surname, std::string_view first_name, std::string_view patronymic);
// FIO of the PEOPLE row the dataset stands on.
std::string PeopleFio(TCBDataSet& people);
// DUTNAME: the name of the employee's position, empty without one.
std::string PeopleDutyName(TCBDataSet& people, TdtmFind& find);
// VOLNAME: the name of the goods item's unit, empty when it is missing.
std::string ModelVolumeName(TCBDataSet& model, TdtmFind& find);

// The calculated fields of the firm lookup object: WINN ("ИНН " + INN),
// WKPP ("КПП " + KPP), OFKNAME (WKPP, the full name, " л/сч. " + OFKDEP).
bool IsFirmCalcField(std::string_view name);
std::string FirmCalcField(TCBDataSet& firm, std::string_view name);

// The display labels of the firm lookup object's fields, which report
// templates use as names ("Поле_ИНН", "Полное_название", ...).
struct FieldLabel {
  const char* field;
  const char* label;
};
const std::vector<FieldLabel>& FirmDisplayLabels();
// The field of a display label (or of a field name), "" when unknown.
std::string FirmFieldOfLabel(std::string_view label_or_field);
// A firm field by field name or display label, calculated ones included.
Value FirmFieldValue(TCBDataSet& firm, std::string_view label_or_field);

}  // namespace ks
