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
// A value as the grid and the command-line list show it (an amount with
// two decimals).
std::string DictColumnText(const DictColumn& column, const Value& value);
// Why the value of a checked column (a taxpayer number, a KPP, an account
// against the row's BIK) is wrong; empty when it is right or unchecked.
std::string DictColumnWarning(const DictColumn& column, TCBDataSet& row);

// The record number of the row with that UID, sought through the table's
// lookup twin (tag IPRIMARY), so that no object a view reads moves; 0 when
// there is none.
uint32_t RecNoOfUid(TdtmFind& find, std::string_view table, int64_t uid);

// Limits a PEOPLE dataset to the employees of a firm (tag INAME, range
// Str(firm,10)); firm 0 shows the employees without a firm.
void LimitPeopleToFirm(TCBDataSet& people, int64_t firm);

// What "Удалить все" did: the rows deleted and, for those it kept, why.
struct DeleteAllResult {
  int deleted = 0;
  int in_use = 0;    // referred to by documents or other dictionaries
  int built_in = 0;  // come with the database
  int held = 0;      // being edited by another program
  int Kept() const { return in_use + built_in + held; }
};

// "Удалить все": deletes every row the dataset shows with the deletion
// prompts off; rows that may not be deleted stay.
DeleteAllResult DeleteEveryRow(TCBDataSet& dataset);
// The same, returning how many stayed.
int DeleteAllRows(TCBDataSet& dataset);
// The message that ends "Удалить все": how many rows went, how many stayed
// and why.
std::string DeleteAllReport(const DeleteAllResult& result);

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
