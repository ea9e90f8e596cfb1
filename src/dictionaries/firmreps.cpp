#include "dictionaries/firmreps.h"

#include "base/codepage.h"
#include "base/keytext.h"
#include "base/rucase.h"
#include "documents/kinds.h"
#include "storage/cbdataset.h"

namespace ks {
namespace {

constexpr size_t kRoleWidth = 50;

bool FindRep(TCBDataSet& firmrep, int64_t firm, int type, std::string_view role) {
  if (firmrep.IndexName() != "IFIELD") firmrep.SetIndexName("IFIELD");
  return firmrep.FindKey(RepKey(firm, type, role));
}

}  // namespace

std::string RoleLabel(std::string_view key) {
  std::string text(key);
  for (char& c : text)
    if (c == '_') c = ' ';
  if (!text.empty()) {
    size_t pos = 0;
    const char32_t first = DecodeUtf8(text, pos);
    std::string upper;
    AppendUtf8(upper, UpperChar(first));
    text = upper + text.substr(pos);
  }
  return text + " :";
}

std::string RepKey(int64_t firm, int type, std::string_view role) {
  return Str(static_cast<double>(firm), 10) + Str(type, 10) + PadRight(RuUpper(role), kRoleWidth);
}

std::vector<RepKind> LoadFirmReps(TCBDataSet& firmrep, const KindRegistry& kinds, int64_t firm) {
  std::vector<RepKind> out;
  for (const DocKind& kind : kinds.kinds()) {
    RepKind rk{kind.type, kind.short_caption, {}};
    const std::vector<std::string> keys = kind.RoleKeyList();
    const std::vector<std::string> captions = kind.RoleCaptionList();
    for (size_t i = 0; i < keys.size(); ++i) {
      RepRole role{keys[i], i < captions.size() ? captions[i] : std::string(), {}, 0};
      role.caption = role.default_caption;
      if (FindRep(firmrep, firm, kind.type, role.key)) {
        role.caption = firmrep.FieldByName("FDUTCAPT").AsString();
        role.people = firmrep.FieldByName("PEOPLE").AsInteger();
      }
      rk.roles.push_back(std::move(role));
    }
    out.push_back(std::move(rk));
  }
  return out;
}

void SaveFirmReps(TCBDataSet& firmrep, int64_t firm, const std::vector<RepKind>& reps) {
  for (const RepKind& kind : reps)
    for (const RepRole& role : kind.roles) {
      const bool defaults = role.caption == role.default_caption && role.people == 0;
      const bool exists = FindRep(firmrep, firm, kind.type, role.key);
      if (exists && defaults) {
        firmrep.Delete();
        continue;
      }
      if (defaults) continue;
      if (exists) {
        firmrep.Edit();
      } else {
        firmrep.Append();
        firmrep.FieldByName("FIRM").SetAsInteger(firm);
        firmrep.FieldByName("DOCFTYPE").SetAsInteger(kind.type);
        firmrep.FieldByName("REPFIELD").SetAsString(role.key);
      }
      firmrep.FieldByName("FDUTCAPT").SetAsString(role.caption);
      if (role.people)
        firmrep.FieldByName("PEOPLE").SetAsInteger(role.people);
      else
        firmrep.FieldByName("PEOPLE").Clear();
      firmrep.Post();
    }
}

}  // namespace ks
