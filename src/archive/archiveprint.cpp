/*
 * Prints an archive folder's document list. The kind's own templates are used when it has any,
 * otherwise the shared list templates. Before each print, the report variables are set and an
 * in-memory list of the folder's documents becomes the device's master data.
 */
#include "archive/archiveprint.h"

#include "printing/printdevice.h"
#include "printing/reportmodule.h"
#include "printing/templatelist.h"

namespace ks {

std::filesystem::path SharedListTemplateFolder() { return Reports().shipped_templates / "Список"; }

void FillDocumentList(const std::vector<ListedDoc>& docs, report::MemoryDataset& table) {
  table.Clear();
  for (const char* column :
       {"UID", "FIRM", "PARTNER", "FIRMID", "PARTNERID", "STRNUM", "FDATE", "FSUM", "FCOMPLEX"})
    table.AddColumn(column);
  // The values follow the column order added above. An FDATE of 0 or less is left null.
  for (const ListedDoc& d : docs)
    table.Append({Value(d.uid), Value(d.firm), Value(d.partner), Value(d.firm_id), Value(d.partner_id),
                  Value(d.strnum), d.fdate > 0 ? Value::Date(d.fdate) : Value(), Value(d.fsum),
                  Value(d.fcomplex)});
  table.First();
}

TArchivePrint::TArchivePrint(ArchiveFolder& folder, KindSettings& settings, std::string data_path)
    : TksDocPrint(folder.kind(), settings, true), folder_(folder), data_path_(std::move(data_path)) {
  prepare = [this](TksCustomPrint& device) { Prepare(device); };
}

void TArchivePrint::RefreshTemplates() {
  TksDocPrint::RefreshTemplates();
  shared_ = {};
  // The shared templates are scanned only when the kind has none, using the kind's template prefix
  // with its last character set to 'a'.
  if (!TksDocPrint::Templates().Empty()) return;
  std::string prefix = folder_.kind().TemplatePrefix();
  prefix.back() = 'a';
  shared_ = ScanTemplates(prefix, SharedListTemplateFolder(), Reports().TemplateFileKinds());
}

const TemplateList& TArchivePrint::Templates() {
  return TksDocPrint::Templates().Empty() ? shared_ : TksDocPrint::Templates();
}

void TArchivePrint::Prepare(TksCustomPrint& device) {
  SetArchiveReportVariables(folder_, data_path_, values);
  // The kind's caption, so one register serves every kind.
  values.Set("DOCKIND", Value(folder_.kind().full_caption));
  list_.Clear();
  device.master = nullptr;
  // With the standalone flag set, the report runs without master data and the list stays empty.
  if (Reports().current_flags & kFlagStandalone) return;
  FillDocumentList(ArchiveDocumentList(folder_), list_);
  device.master = &list_;
}

}  // namespace ks
