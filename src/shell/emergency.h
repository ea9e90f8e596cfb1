// What the program does when the database is found damaged: the choices of
// the damage dialog (TfrmEmergency) and the loop at start.
//
// Choices 1 to 3 work on the closed database while the whole folder is
// held: a copy of every table goes into a new NNNNNNNN.wrn folder first,
// then the newest autosave or a chosen archive is restored, or every table
// header is rebuilt; the database is opened again afterwards. Choices 4
// and 5 open the support web page or a new e-mail to the support address
// (settings SUPPORT/WEBPAGE and SUPPORT/MAIL) and end the program, choice
// 6 ends it.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "service/autosave.h"

namespace ks {

enum EmergencyChoice : int {
  kEmergencyCancel = 0,  // the dialog was cancelled: go on without a repair
  kRestoreLast = 1,      // rbtRestoreLast
  kRestoreChosen = 2,    // rbtRestore
  kRepairData = 3,       // rbtRepair
  kGoWeb = 4,            // rbtGoWeb
  kSendMail = 5,         // rbtSendMail
  kCloseProgram = 6,     // rbtClose
};

inline constexpr const char* kMailSubject = "Ошибка базы данных";

// How the emergency logic reaches the user and the outside world.
struct EmergencyUi {
  // Shows the damage dialog; returns the choice.
  std::function<int(const std::optional<AutosaveInfo>& newest)> ask;
  // The open dialog dlgOpenBackup in the backup folder; nullopt when cancelled.
  std::function<std::optional<std::filesystem::path>(const std::filesystem::path& folder)> choose_archive;
  // Opens a web address or a "mailto:" address.
  std::function<void(const std::string& url)> open_url;
};

// The support addresses of choices 4 and 5.
std::string SupportWebPage();
std::string SupportMailUrl();  // "mailto:" with the subject "Ошибка базы данных"

// Choices 1 to 3: the action on the closed database (its error shown, not
// thrown), then OpenDatabase; returns its result. A restore keeps the
// folder's database identifier when it could still be read.
int RecoverDatabase(int choice, const std::optional<AutosaveInfo>& newest, const EmergencyUi& ui);

// The loop at start after OpenDatabase gave `open_result` (not 0): the
// dialog is shown again until the database opens. Returns true to go on to
// the main window (opened, or the dialog cancelled), false to end the
// program.
bool RunStartupEmergency(int open_result, const EmergencyUi& ui);

// Choices 4 to 6: opens what choice 4 or 5 asks for. True when `choice` is
// one of them (the program ends).
bool EndsProgram(int choice, const EmergencyUi& ui);

}  // namespace ks
