// The editor windows of the dictionaries, behind an interface, and the
// commands every drop-down of dictionary values offers.
//
// An editor is opened on a table object in insert or edit state. OK posts
// the row and gives its UID; Cancel cancels and gives -1. The Qt program
// registers its dialogs; tests register scripted editors.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ks {

class TCBDataSet;

struct EditorContext {
  bool own_firm = false;             // the firm card was opened for an own firm
  bool from_dictionary_tab = false;  // a new goods item gets the saved defaults
  int64_t firm = 0;                  // the firm a new employee belongs to
  int preferred_kind = 0;            // the representatives' tab shown first
};

using DictEditor = std::function<int64_t(TCBDataSet& dataset, const EditorContext& context)>;
// Registers the editor of a table (schema name); an empty one removes it.
void SetDictEditor(std::string_view table, DictEditor editor);

// Opens the table's editor. The dataset is left in browse state: an editor
// that returns without posting counts as cancelled.
int64_t OpenDictEditor(TCBDataSet& dataset, const EditorContext& context = {});

// Drop-down commands on a drop-down's table object:
// add appends a row named by the typed text (an employee's surname, a
// firm's short name) and opens the editor; edit finds the row and opens the
// editor; delete deletes the row through the deletion check and tells
// whether it is gone.
int64_t DictAdd(TCBDataSet& list, const std::string& typed, const EditorContext& context = {});
int64_t DictEdit(TCBDataSet& list, int64_t uid, const EditorContext& context = {});
bool DictDelete(TCBDataSet& list, int64_t uid);

// Positions a dataset on the row with that UID (false when it is gone).
bool LocateUid(TCBDataSet& dataset, int64_t uid);

}  // namespace ks
