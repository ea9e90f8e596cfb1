/*
 * Holds the two folders of one kind's archive and decides which folder and row it opens on. Open
 * loads each folder's saved filter, collects the notes that filter loading returns, and puts every
 * list on its last row; a given UID is then looked up in DOC to pick its folder.
 */
#include "archive/archivesession.h"

#include "archive/tablecursor.h"
#include "base/settingkeys.h"

namespace ks {

int64_t ArchiveSessionNumber(const SettingsImage& settings) {
  return settings.ReadInteger(keys::kSession.section, keys::kSession.key, keys::kSession.def);
}

ArchiveSession::ArchiveSession(TDataModules& modules, SettingsImage& settings, const DocKind& kind,
                               int64_t session)
    : modules_(modules), settings_(settings), kind_(kind) {
  // The folder ids index the two-slot array directly, so each must be below 2.
  for (int id : {kDocumentsFolder, kInboxFolder})
    folders_[id] = std::make_unique<ArchiveFolder>(modules, kind, id, session);
}

ArchiveSession::~ArchiveSession() = default;

void ArchiveSession::Open(int64_t uid) {
  // Cleared so notes() holds only what this Open produced.
  notes_.clear();
  for (auto& f : folders_) {
    for (std::string& note : f->LoadFilter(settings_)) notes_.push_back(std::move(note));
    // The last row is where each list stays unless a UID is found below.
    f->dataset().Last();
  }
  start_folder_ = kDocumentsFolder;
  if (uid <= 0) return;
  TCBDataSet& twin = *modules_.find.FindTable("DOC");
  if (!twin.Active()) twin.Open();
  twin.Refresh();
  twin.SetIndexName("IPRIMARY");
  // An unknown UID keeps the documents folder with both lists on their last rows.
  if (!twin.FindKey(Key10(uid))) return;
  // Any nonzero FOLDER field means the inbox folder.
  const int folder = twin.FieldByName("FOLDER").AsInteger() != 0 ? kInboxFolder : kDocumentsFolder;
  start_folder_ = folder;
  folders_[folder]->Locate(uid);
}

void ArchiveSession::SaveFilters() {
  for (auto& f : folders_) f->SaveFilter(settings_);
}

bool ArchiveSession::InboxVisible() {
  auto probe = OpenTableCursor(modules_, "DOC", "cbtArchiveInbox", "IDATE");
  const std::string key = Key10(kInboxFolder) + Key10(kind_.type);
  // The range covers inbox rows of this kind only; any row makes the tab visible.
  probe->SetRange(key, key);
  return !probe->IsEmpty();
}

}  // namespace ks
