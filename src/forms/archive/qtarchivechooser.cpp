#include "forms/archive/qtarchivechooser.h"

#include "forms/archive/frmarchive.h"

namespace ks {

int64_t QtArchiveChooser::ChooseDocument(const DocKind& kind, int64_t current_uid, bool /*list_settings*/) {
  return TfrmArchive::Choose(modules_, settings_, kind, current_uid, parent_);
}

int64_t QtArchiveChooser::BrowseDocuments(const DocKind& kind, int64_t current_uid, KindSettings& list_settings) {
  return TfrmArchive::Choose(modules_, settings_, kind, current_uid, parent_, &list_settings);
}

}  // namespace ks
