// The representatives of a firm (FIRMREP): per document kind and role, the
// position caption and the employee who signs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ks {

class TCBDataSet;
class KindRegistry;

struct RepRole {
  std::string key;              // REPFIELD ("руководитель")
  std::string default_caption;  // the kind's caption of the role
  std::string caption;          // FDUTCAPT shown and edited
  int64_t people = 0;           // 0: "-" (nobody)
};

struct RepKind {
  int type = 0;  // DOCFTYPE
  std::string name;
  std::vector<RepRole> roles;
};

// "Руководитель :" from "руководитель"; "_" becomes a blank.
std::string RoleLabel(std::string_view key);
// The IFIELD key of a row: Str(firm,10)+Str(type,10)+the role upper-cased
// and padded to 50.
std::string RepKey(int64_t firm, int type, std::string_view role);

// One entry per registered kind (registry order), one role per role key;
// stored rows give caption and employee, missing ones the defaults.
std::vector<RepKind> LoadFirmReps(TCBDataSet& firmrep, const KindRegistry& kinds, int64_t firm);
// Stores the entries: a row equal to the defaults (default caption, nobody)
// is removed, another one updated or appended.
void SaveFirmReps(TCBDataSet& firmrep, int64_t firm, const std::vector<RepKind>& reps);

}  // namespace ks
