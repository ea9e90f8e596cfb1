// What each dictionary is: its table, the component names of its objects
// and its tab, the editor's captions and the texts of its deletion check.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ks {

class TCBDataSet;

struct DictInfo {
  const char* table;           // schema table name
  const char* object;          // "Model": cbtModel (drop-downs), grdtModel (tab), cbtModelFind
  const char* sheet;           // the dictionary tab (empty for dictionaries without one)
  const char* grid;            // the tab's grid
  const char* name_field;      // the name a drop-down types and the refusal quotes
  const char* caption_new;     // editor captions
  const char* caption_edit;
  const char* question;        // deletion check
  const char* refusal_before;
  const char* refusal_field;   // "FIO": the calculated name of an employee
  const char* refusal_after;
};

// Every dictionary of the data module, tabs first in design order.
const std::vector<DictInfo>& Dictionaries();
// By table or file name ("MODEL", "Model.dbf"), without regard to case;
// nullptr for a table that is no dictionary.
const DictInfo* DictInfoOf(std::string_view table);
const DictInfo* DictInfoOfSheet(std::string_view sheet);

// The refusal label of the row the dataset stands on.
std::string RefusalText(const DictInfo& info, TCBDataSet& row);

}  // namespace ks
