// What a dictionary tab's grid shows and does, without the grid: its
// columns (stored and calculated), the rows of the people tab limited to a
// firm, "Удалить все", and copying rows through the row clipboard block.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "dictionaries/dictdescriptors.h"

namespace ks {

class TCBDataSet;
class TdtmFind;

// The columns of a dictionary's grid, by table ("MODEL"), from its descriptor.
const std::vector<DictColumn>& DictGridColumns(std::string_view table);
bool IsCalculatedColumn(std::string_view field);
// The value of a column on the row the dataset stands on.
Value DictColumnValue(const DictColumn& column, TCBDataSet& row, TdtmFind& find);
// A value as the grid and the command-line list show it.
std::string DictColumnText(const DictColumn& column, const Value& value);

// Limits a PEOPLE dataset to the employees of a firm (tag INAME, range
// Str(firm,10)); firm 0 shows the employees without a firm.
void LimitPeopleToFirm(TCBDataSet& people, int64_t firm);

// "Удалить все": deletes every row with the deletion prompts off; rows that
// may not be deleted stay. Returns how many stayed.
int DeleteAllRows(TCBDataSet& dataset);

// The row set name of a dictionary's rows on the clipboard.
std::string DictRowSet(const DictDescriptor& dictionary);
// The rows (by record number) as a row block of this database: every
// stored field but UID.
std::string CopyDictRows(TCBDataSet& dataset, const std::vector<uint32_t>& recnos, int64_t dbgid);
// Appends the rows of a block meant for this table of this database; a
// block for another table or database adds nothing. `firm` overrides
// FIRMID of pasted employees. Returns the UIDs of the new rows.
std::vector<int64_t> PasteDictRows(TCBDataSet& dataset, std::string_view block, int64_t dbgid,
                                   std::optional<int64_t> firm = std::nullopt);

}  // namespace ks
