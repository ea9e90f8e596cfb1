// The registry of document kinds.
//
// Sixteen kinds are registered at start, in a fixed order; the main window
// builds one tab per kind from it, the archive, exports and imports find a
// kind by its type code (FTYPE), and the "Заполнить по" menu offers the
// kinds that name themselves as a source. Frames attach to the kinds later;
// here each kind is data: codes, captions, settings key, signature roles.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/settings.h"

namespace ks {

struct DocKind {
  int type = 0;              // FTYPE: 10..170 in steps of 10, no 130
  std::string settings_key;  // also the settings section of the kind
  std::string short_caption;
  std::string full_caption;     // also the name of the kind's report folder
  std::string frame_class;      // TfmePayOrder, ...
  std::string base_class;       // TfmeCostDoc, TfmeGoodsDoc, ...
  char group_letter = 'A';      // A base and one-line kinds, B goods, C price
  std::string archive_class;    // TfrmArchive, TfrmGoodsArchive or its own
  std::string archive_caption;  // genitive plural
  bool accepts_fill = false;
  std::string source_name;  // dative; empty when the kind is no source
  bool takes_payments = false;
  // Signature roles and their default position captions, ";"-separated,
  // each ending with the two general roles.
  std::string role_keys;
  std::string role_captions;
  // The value names offered to office output, ";"-separated.
  std::string value_names;

  // "r" + FTYPE as two upper-case hex digits + "d" (r0Ad for the payment order).
  std::string TemplatePrefix() const;
  // The kind's report folder inside a reports folder.
  std::string ReportFolder(std::string_view reports_folder) const;
  std::vector<std::string> RoleKeyList() const;
  std::vector<std::string> RoleCaptionList() const;
  // The caption of a role key (its default position caption), or "".
  std::string RoleCaption(std::string_view role_key) const;
};

class KindRegistry {
 public:
  void Register(DocKind kind);
  int Count() const { return static_cast<int>(kinds_.size()); }
  const DocKind& At(int index) const { return kinds_.at(index); }
  // The first registered kind with that type code, or nullptr.
  const DocKind* ByType(int type) const;
  const DocKind* BySettingsKey(std::string_view key) const;
  const std::vector<DocKind>& kinds() const { return kinds_; }
  void Clear() { kinds_.clear(); }

 private:
  std::vector<DocKind> kinds_;
};

// The program's registry.
KindRegistry& Kinds();
// Registers the sixteen kinds in their order (called from main and from
// test set-up).
void RegisterDocumentKinds(KindRegistry& registry);

// The settings every kind keeps in its own section.
struct KindSettings {
  std::string font_name = "Arial";
  int font_size = 10;
  std::string default_report = "Стандартный";
  int copies = 1;
  std::string list_font_name = "Arial";
  int list_font_size = 10;
  std::string list_default_report = "Стандартный";
  int list_copies = 1;
  int last_open = -1;
  bool decode_sign = true;
  bool page_num = true;

  // Print flags: bit 0 page numbering, bit 1 signature decoding.
  int PrintFlags() const { return (page_num ? 1 : 0) | (decode_sign ? 2 : 0); }
  void SetPrintFlags(int flags) {
    page_num = flags & 1;
    decode_sign = flags & 2;
  }

  // Empty names and zero sizes or counts are replaced by the defaults.
  static KindSettings Load(const SettingsImage& ini, const DocKind& kind);
  void Save(SettingsImage& ini, const DocKind& kind) const;
};

}  // namespace ks
