/*
 * Holds the process-wide report module, the user dataset slots of a run and the rule applied to
 * text objects before they print. Reports() returns the module installed by SetReports, or a
 * function-local static one while none is installed. ScopedReports installs a module for one
 * scope. User tables are opened into four slots through the installed opener, and ClearRunTables
 * closes them together.
 */
#include "printing/reportmodule.h"

#include "base/errors.h"
#include "base/rucase.h"

namespace ks {
namespace {

// Null means Reports() falls back to its static module.
TdtmReports* g_module = nullptr;

// A table name of the schema is a plain word: never a path.
bool IsPlainTableName(const std::string& name) {
  if (name.empty()) return false;
  for (unsigned char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

}  // namespace

TdtmReports& Reports() {
  static TdtmReports program_module;
  return g_module ? *g_module : program_module;
}

void SetReports(TdtmReports* module) { g_module = module; }

IReportBackend& TdtmReports::Backend() {
  if (!backend) throw Exception("Вывод отчетов недоступен");
  return *backend;
}

void TdtmReports::OpenUserTable(int slot, const std::string& table_and_tag, const Value& key) {
  // An out-of-range slot is ignored silently here, while UserDataset throws for the same slot.
  if (slot < 0 || slot >= kUserDatasetCount) return;
  // Only the first dot splits the name. "ORDERS.BYDATE" gives table ORDERS and tag BYDATE, "A.B.C"
  // gives A and B.C, and a name without a dot gives an empty tag.
  const size_t dot = table_and_tag.find('.');
  const std::string table = table_and_tag.substr(0, dot);
  const std::string tag = dot == std::string::npos ? "" : table_and_tag.substr(dot + 1);
  // The name is checked before the opener is asked, so a bad name fails even when no opener is
  // set.
  if (!IsPlainTableName(table)) throw Exception("\"" + table + "\" не является именем таблицы базы данных");
  if (!opener_) throw Exception("Таблицы базы данных недоступны для отчета");
  std::unique_ptr<report::IReportDataset> opened = opener_(table, tag, key);
  if (!opened) throw Exception("Таблица \"" + table + "\" не открыта");
  // The slot is replaced only after a successful open; if anything above throws, the slot keeps
  // its previous table.
  user_[static_cast<size_t>(slot)] = std::move(opened);
}

report::IReportDataset& TdtmReports::UserDataset(int slot) {
  if (slot < 0 || slot >= kUserDatasetCount) throw Exception("Unknown object");
  if (!user_[static_cast<size_t>(slot)]) throw Exception("Data object not found");
  return *user_[static_cast<size_t>(slot)];
}

void TdtmReports::ClearRunTables() {
  for (auto& table : user_) table.reset();
}

void ApplyBeforePrint(report::TextPrintState& state, const TksReportDef& def, int template_flags) {
  // Both sides are upper-cased and end in ";", so the tag "PageNum;Bold" becomes "PAGENUM;BOLD;"
  // and contains the mark "PAGENUM;".
  const std::string tag = RuUpper(state.tag) + ";";
  const auto has = [&tag](const char* mark) { return tag.find(RuUpper(mark) + ";") != std::string::npos; };
  if (!(template_flags & kFlagFontNameFixed) && !has("FontNameFixed")) state.font.name = def.font_name;
  if (!(template_flags & kFlagFontSizeFixed) && !has("FontSizeFixed")) state.font.size = def.font_size;
  if (!(def.options & kPrintPageNumbers) && has("PageNum")) state.visible = false;
  if (!(def.options & kPrintDecodedSignature) && has("DecodeSign")) state.visible = false;
}

}  // namespace ks
