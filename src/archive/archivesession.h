// The archive window of a kind without its widgets: both folders, the
// folder it starts on, which tabs show, its caption, and its result. The Qt
// window, the scripted chooser of the tests and the command line use it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/archivefolder.h"
#include "base/settings.h"
#include "documents/kinds.h"
#include "storage/datamodules.h"

namespace ks {

class ArchiveSession {
 public:
  // The session number marks are kept under (GLOBAL SESSION).
  ArchiveSession(TDataModules& modules, SettingsImage& settings, const DocKind& kind, int64_t session);
  ~ArchiveSession();

  // Reads both filters and goes to the document (`uid` <= 0: the last of
  // each list); the start folder is the document's, "Документы" otherwise.
  void Open(int64_t uid);
  // Writes both filters back.
  void SaveFilters();

  const DocKind& kind() const { return kind_; }
  std::string Caption() const { return "Архив " + kind_.archive_caption; }
  ArchiveFolder& folder(int id) { return *folders_.at(id); }
  int start_folder() const { return start_folder_; }
  // "Входящие" shows while that folder holds a document of the kind.
  bool InboxVisible();
  // "Оплаты" and "Оплатить" for kinds that take payments.
  bool PaymentsVisible() const { return kind_.takes_payments; }
  // Notes of saved filter values that could not be used.
  const std::vector<std::string>& notes() const { return notes_; }

 private:
  TDataModules& modules_;
  SettingsImage& settings_;
  const DocKind& kind_;
  std::array<std::unique_ptr<ArchiveFolder>, 2> folders_;
  int start_folder_ = kDocumentsFolder;
  std::vector<std::string> notes_;
};

// The session number of the running program.
int64_t ArchiveSessionNumber(const SettingsImage& settings);

}  // namespace ks
