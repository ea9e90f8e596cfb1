// What a document frame is made with: every object it works on is handed
// to it here, so frames reach for no process-wide object of their own.
#pragma once

#include <cstdint>

namespace ks {

struct DocKind;
class IUserInterface;
struct KindSettings;
class ISaveDialog;
class KindRegistry;
class SettingsImage;
class TDataModules;

// The archive window in choosing mode: the documents of a kind, the current
// one preselected; `list_settings` asks for the archive list's own print
// settings. Returns the chosen UID, or -1 when nothing was chosen.
class IArchiveChooser {
 public:
  virtual ~IArchiveChooser() = default;
  virtual int64_t ChooseDocument(const DocKind& kind, int64_t current_uid, bool list_settings) = 0;
  // A frame's archive command: the same choice, and the list may be printed
  // with the frame's list-print settings, which the print dialog updates.
  virtual int64_t BrowseDocuments(const DocKind& kind, int64_t current_uid, KindSettings& /*list_settings*/) {
    return ChooseDocument(kind, current_uid, true);
  }
};

struct FrameContext {
  TDataModules& modules;
  SettingsImage& settings;
  IUserInterface& ui;
  const KindRegistry& kinds;
  ISaveDialog& save_dialog;
  // Without a chooser "Архив" and "Заполнить по" are unavailable.
  IArchiveChooser* archive = nullptr;
};

}  // namespace ks
