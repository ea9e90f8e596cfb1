#include "shell/registration.h"

#include "documents/kinds.h"
#include "storage/deletecheck.h"
#include "storage/upgrade.h"

namespace ks {

void RegisterProgram() {
  if (Kinds().Count() > 0) return;
  RegisterDocumentKinds(Kinds());
  RegisterStorageUpgradeSteps(Upgrades(), [](int type) {
    const DocKind* kind = Kinds().ByType(type);
    return kind ? std::make_pair(kind->role_keys, kind->role_captions)
                : std::make_pair(std::string(), std::string());
  });
  SetDocumentKindNames([](int type) {
    const DocKind* kind = Kinds().ByType(type);
    return kind ? kind->short_caption : std::to_string(type);
  });
}

}  // namespace ks
