// What each dictionary is, in one descriptor: its table, the component
// names of its objects, tab and grid, the grid's columns, the editor it
// opens and that editor's captions, the texts of its deletion check, and
// the name its printed list goes by. A new dictionary is one more
// descriptor in dictdescriptors.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ks {

class TCBDataSet;

// How a column's value is shown and checked.
enum class ColumnKind {
  Text,                  // as it is stored
  Money,                 // an amount, with two decimals
  Inn,                   // a taxpayer number, checked by its control digits
  Kpp,                   // a KPP, checked by its form
  CorrespondentAccount,  // an account checked against the row's BIK
  SettlementAccount,
};

struct DictColumn {
  const char* field;  // a stored field, or FIO, DUTNAME, VOLNAME
  const char* title;
  int width = 120;       // pixels, before a saved layout
  const char* tag = "";  // the tag that orders the rows by this column; empty: none
  ColumnKind kind = ColumnKind::Text;
};

// The editor window a dictionary opens. The core names it; the program
// maps each one to its dialog in one place.
enum class DictEditorKind {
  None,      // no editor (codes, the bank directory)
  Name,      // a name, and a unit's OKEI code
  Currency,  // an extra currency and its words
  Model,     // a goods item
  People,    // an employee
  Firm,      // the firm card
};

struct DictDescriptor {
  const char* table = "";            // schema table name
  const char* object = "";           // "Model": cbtModel (drop-downs), grdtModel (tab), cbtModelFind
  const char* sheet = "";            // the dictionary tab (empty for dictionaries without one)
  const char* grid = "";             // the tab's grid
  std::vector<DictColumn> columns;   // the grid's columns, which the printed list also has
  const char* name_field = "FNAME";  // the name a drop-down types and the refusal quotes
  const char* caption_new = "";      // editor captions
  const char* caption_edit = "";
  const char* absent = "";  // a typed name not found: "<absent> «пачка» нет в справочнике"
  const char* question = "";  // deletion check
  const char* refusal_before = "";
  const char* refusal_field = "FNAME";  // "FIO": the calculated name of an employee
  const char* refusal_after = "";
  DictEditorKind editor = DictEditorKind::None;
  const char* editor_name = "";      // the editor's component name
  const char* print_name = "";       // the printed list's template folder and settings section; empty: none
  bool rules = true;                 // the dictionary rules hold on its objects (not for the bank directory)
  bool built_in_below_zero = false;  // rows with a negative UID come with the database: no edit, no delete
};

// Every dictionary, tabs first in design order, the bank directory last.
const std::vector<DictDescriptor>& Dictionaries();
// By table or file name ("MODEL", "Model.dbf"), without regard to case;
// nullptr for a table that is no dictionary.
const DictDescriptor* FindDictionary(std::string_view table);

// The refusal label of the row the dataset stands on.
std::string RefusalText(const DictDescriptor& dictionary, TCBDataSet& row);
// The name of the row the dataset stands on, as a question quotes it.
std::string RowName(const DictDescriptor& dictionary, TCBDataSet& row);
// The deletion question naming the row: "Удалить страну «Китай» из
// справочника ?" (the plain question when the row has no name).
std::string DeleteQuestion(const DictDescriptor& dictionary, TCBDataSet& row);
// A row that came with the database and is neither edited nor deleted.
bool IsBuiltInRow(const DictDescriptor& dictionary, TCBDataSet& row);

}  // namespace ks
