// The report variables of a person a document names ("Через кого :",
// "Подотчетное лицо"): "<prefix>.<label>" for every field the people's
// dictionary shows (by its column title and by its field name, FIO and
// DUTNAME included) and every stored field (by its name); empty texts when
// the person is not found.
#pragma once

#include <cstdint>
#include <string_view>

#include "printing/report/reportvariables.h"

namespace ks {

class TdtmFind;

void SetPersonVariables(report::ReportVariables& vars, std::string_view prefix, int64_t person,
                        TdtmFind& find);

// Whether the person is a row of PEOPLE belonging to that firm.
bool PersonOfFirm(TdtmFind& find, int64_t person, int64_t firm);

// The message refusing a person who is not one of the firm's.
inline constexpr const char* kPersonNotOfPartner = "Представитель не относится к выбранной фирме";

}  // namespace ks
