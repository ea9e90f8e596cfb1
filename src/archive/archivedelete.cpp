/*
 * Runs the archive's single and batch deletes through DeleteDocument. The batch turns prompts off,
 * moves the progress bar by the count deleted, and halts at the first refusal or error. The folder
 * command then rereads the grid and puts it back on the document where the run stopped.
 */
#include "archive/archivedelete.h"

#include "archive/archivefolder.h"
#include "archive/tablecursor.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/userinterface.h"
#include "frames/docdelete.h"
#include "storage/deletecheck.h"

namespace ks {
namespace {

constexpr const char* kRefused = "Документ не может быть удален";

// Switches the shared DOC table to its primary index, opening it first when needed, and reads the
// trimmed number. When the record is missing, the UID is given as text.
std::string NumberOf(TDataModules& modules, int64_t uid) {
  TCBDataSet* doc = modules.find.FindTable("DOC");
  if (!doc->Active()) doc->Open();
  doc->SetIndexName("IPRIMARY");
  if (!doc->FindKey(Key10(uid))) return std::to_string(uid);
  return TrimRight(doc->FieldByName("STRNUM").AsString());
}

}  // namespace

bool DeleteArchiveDocument(TDataModules& modules, int64_t uid) { return DeleteDocument(modules, uid); }

DeleteAllResult DeleteDocuments(TDataModules& modules, const std::vector<int64_t>& uids) {
  DeleteAllResult result;
  {
    const DeletePromptsOff batch;
    auto progress = UI().StartProgress("Удаление документов", static_cast<int64_t>(uids.size()));
    for (const int64_t uid : uids) {
      std::string why;
      try {
        if (DeleteDocument(modules, uid)) {
          progress->SetPosition(++result.deleted);
          continue;
        }
        why = kRefused;
      } catch (const EAbort&) {
        why = kRefused;
      } catch (const Exception& e) {
        why = e.what();
      }
      result.stopped_at = uid;
      result.message = why + " (документ № " + NumberOf(modules, uid) + ")";
      break;
    }
  }
  if (!result.message.empty()) UI().ShowError(result.message);
  return result;
}

DeleteAllResult DeleteAllCommand(TDataModules& modules, ArchiveFolder& folder) {
  if (!UI().ConfirmDestructive("Удалить все документы?")) return {};
  DeleteAllResult result = DeleteDocuments(modules, folder.Uids());
  folder.dataset().Refresh();
  if (result.stopped_at > 0) folder.Locate(result.stopped_at);
  return result;
}

}  // namespace ks
