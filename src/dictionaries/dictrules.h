// The rules of the dictionary tables (TdtmDict): what every post, edit and
// delete of a dictionary row does.
//
//   on append, edit and post: MODEL's empty references and sales tax,
//     its stored group name; PEOPLE's passport date; FIRM's flags; then a
//     new UID for a row without one;
//   before edit: built-in positions (negative UID) are refused; goods
//     items, groups and units remember their name;
//   after post: the twin object of the other set is refreshed, a renamed
//     item, group or unit reaches the open goods views, the currency count
//     is applied, listeners hear of the change;
//   delete: the deletion check with the dictionary's texts, detail rows
//     removed after it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ks {

class TCBDataSet;
class TDataModules;
class TdtmFind;

// Installs the rules on every object of both sets of TdtmDict (called by
// the database open after the identifier rules, before the tables open).
void InstallDictionaryRules(TDataModules& modules);

// The normalisation of a row being appended, edited or posted.
void NormaliseDictRow(TCBDataSet& row, TdtmFind& find);

// The extra currencies: counts them, clears DEFCURRID when there are none,
// makes `posted` the default when there is none, and shows or hides the
// currency controls of open documents. Returns the count.
int ApplyCurrencyCount(TCBDataSet& currexch, std::optional<int64_t> posted = std::nullopt);
// The count last applied (document frames ask it when they are created).
int ExtraCurrencyCount();

// Rewrites GRPNAME of the goods items of a group, skipping rows another
// program holds; returns how many were skipped.
int RewriteGroupName(TdtmFind& find, int64_t group, const std::string& name);

// Refreshes every dictionary object of both sets and the lookup twins,
// then tells the listeners (after imports and restores).
void RefreshAllDictionaries(TDataModules& modules);

}  // namespace ks
