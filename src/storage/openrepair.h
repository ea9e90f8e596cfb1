// Opening a table the way the program opens every table.
//
// A table that cannot be opened shows "Ошибка открытия таблицы " with its
// name and passes the error on. A missing, foreign or damaged index, or one
// whose tags differ from the schema, is rebuilt from the schema's tags and
// the table opened again; this is how the reindex command works. A table
// cut short (a last record written only in part) gets the count of its
// whole records, after the warning copy of the folder's tables (no header
// is rewritten without it). A table whose fields are not the schema's
// (names, types, stored widths) is damage: the read error, never a rebuilt
// index over shifted values.
#pragma once

#include "storage/cbdataset.h"

namespace ks {

void OpenWithRepair(TCBDataSet& dataset);

// Whether the open table's tags are the schema's (names, expressions,
// filters, unique and descending flags; expressions compared without case
// and blanks).
bool TagsMatchSchema(const std::vector<engine::TagDef>& stored, const std::vector<engine::TagDef>& schema);

}  // namespace ks
