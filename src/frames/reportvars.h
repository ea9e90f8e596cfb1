// The report variables a document gives its templates about the firms it
// names: for the own firm ("Фирма") and the partner ("Партнер") every field
// of the firm lookup object under its display label, and for each signing
// role of the kind the position caption and the signer's fields.
#pragma once

#include <cstdint>
#include <string_view>

#include "printing/report/reportvariables.h"

namespace ks {

struct DocKind;
class TdtmFind;

// <prefix>.<label> for every firm field (Null for each when the firm is
// not found); then, per role key of the kind, <prefix>.<role>.
// Наименование_должности (the FIRMREP caption, else the role's default
// caption) and <prefix>.<role>.<field> for every field of the signer (an
// empty text when there is none).
void SetPartyVariables(report::ReportVariables& vars, std::string_view prefix, int64_t firm,
                       const DocKind& kind, TdtmFind& find);

// "Фирма.Должность_руководителя", "...бухгалтера", "...кассира": the
// caption of that role of the own firm when the kind has the role, else "".
void SetChiefVariables(report::ReportVariables& vars, const DocKind& kind);

}  // namespace ks
