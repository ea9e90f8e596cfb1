#include "shell/emergency.h"

#include <cstdio>

#include "base/errors.h"
#include "base/settingkeys.h"
#include "base/userinterface.h"
#include "service/backup.h"
#include "service/maintenance.h"
#include "shell/appstate.h"
#include "shell/database.h"
#include "shell/dataservice.h"

namespace ks {
namespace fs = std::filesystem;

namespace {

// Percent-encoding of a URL query value (UTF-8 bytes).
std::string UrlEncoded(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// The archive a restore choice names; nullopt when there is none.
std::optional<fs::path> ArchiveOf(int choice, const std::optional<AutosaveInfo>& newest,
                                  const EmergencyUi& ui) {
  if (choice == kRestoreLast) return newest ? std::optional(newest->path) : std::nullopt;
  return ui.choose_archive(App().BackupFolder());
}

// The action of choices 1 to 3 on the closed database; returns the
// identifier to keep after a restore (nullopt when nothing was restored).
std::optional<int32_t> RunAction(int choice, const std::optional<AutosaveInfo>& newest,
                                 const EmergencyUi& ui) {
  const fs::path folder = App().DatabaseFolder();
  if (choice == kRepairData) {
    RepairDatabaseHeaders(folder);
    return std::nullopt;
  }
  const std::optional<fs::path> archive = ArchiveOf(choice, newest, ui);
  if (!archive) return std::nullopt;
  const std::optional<int32_t> dbgid = StoredDbgid(folder);
  auto hold = CheckDataFree();
  // The warning copy comes first, whether the archive is good or not.
  CopyToWarningFolder();
  RestoreBackup(*hold, *archive, false);
  return dbgid;
}

}  // namespace

std::string SupportWebPage() { return Get(keys::kSupportWebPage); }

std::string SupportMailUrl() {
  return "mailto:" + Get(keys::kSupportMail) + "?subject=" + UrlEncoded(kMailSubject);
}

int RecoverDatabase(int choice, const std::optional<AutosaveInfo>& newest, const EmergencyUi& ui) {
  CloseDatabase();
  std::optional<int32_t> dbgid;
  try {
    dbgid = RunAction(choice, newest, ui);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    UI().ShowError(e.what());
  }
  if (!RestorePending(App().DatabaseFolder())) return OpenDatabase();
  const RestoreOutcome outcome = ConfirmRestore(dbgid);
  if (outcome.undone) UI().ShowError(kRestoreUndone);
  return outcome.result;
}

bool EndsProgram(int choice, const EmergencyUi& ui) {
  switch (choice) {
    case kGoWeb: ui.open_url(SupportWebPage()); return true;
    case kSendMail: ui.open_url(SupportMailUrl()); return true;
    case kCloseProgram: return true;
    default: return false;
  }
}

bool RunStartupEmergency(int open_result, const EmergencyUi& ui) {
  while (open_result != kOpenOk) {
    const std::optional<AutosaveInfo> newest = NewestAutosave(App().BackupFolder());
    const int choice = ui.ask(newest);
    if (choice == kEmergencyCancel) return true;
    if (EndsProgram(choice, ui)) return false;
    open_result = RecoverDatabase(choice, newest, ui);
  }
  return true;
}

}  // namespace ks
