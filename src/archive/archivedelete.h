// The archive's delete commands over the one core delete of a document.
//
// "Удалить" deletes one document: a document shown in a frame of this
// program or held by another program is refused with "Документ открыт
// другим пользователем" before any question. "Удалить все" asks once,
// then deletes the listed documents in batch mode (no questions) with a
// progress window; it stops at the first document it cannot delete and
// says why, naming that document's number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/datamodules.h"

namespace ks {

class ArchiveFolder;

// One document through the core delete; false when the deletion rules
// refused it (silently, after their own question or dialog).
bool DeleteArchiveDocument(TDataModules& modules, int64_t uid);

struct DeleteAllResult {
  int deleted = 0;
  int64_t stopped_at = -1;  // the document the run stopped at, or -1
  std::string message;      // why it stopped ("" when it did not)
};

// The documents in this order, prompts off (always resumed); the stop
// message is shown through the user interface and returned.
DeleteAllResult DeleteDocuments(TDataModules& modules, const std::vector<int64_t>& uids);

// "Удалить все" of a folder: the question "Удалить все документы?", then
// the folder's whole list; the folder is left on the document it stopped
// at. Nothing happens when the answer is No.
DeleteAllResult DeleteAllCommand(TDataModules& modules, ArchiveFolder& folder);

}  // namespace ks
