// The archive list as a printable object: the kind's list-print settings,
// the list templates (the kind's "Список" folder, else the register the
// program ships for every kind), and before each job the folder's report
// variables and, unless the template is STANDALONE, the shared document
// list as the master data.
#pragma once

#include <filesystem>
#include <string>

#include "archive/archivereport.h"
#include "printing/docprint.h"
#include "printing/report/dataset.h"

namespace ks {

// The folder of the shipped register that serves every kind without list
// templates of its own.
std::filesystem::path SharedListTemplateFolder();

// The shared document list as a table: UID, FIRM, PARTNER, FIRMID,
// PARTNERID, STRNUM, FDATE (Null when not set), FSUM, FCOMPLEX.
void FillDocumentList(const std::vector<ListedDoc>& docs, report::MemoryDataset& table);

class TArchivePrint : public TksDocPrint {
 public:
  // `folder` and `settings` belong to the caller and outlive this object.
  TArchivePrint(ArchiveFolder& folder, KindSettings& settings, std::string data_path);

  void RefreshTemplates() override;
  const TemplateList& Templates() override;
  // The list the last job printed from.
  const report::MemoryDataset& DocumentList() const { return list_; }

 private:
  void Prepare(TksCustomPrint& device);

  ArchiveFolder& folder_;
  std::string data_path_;
  report::MemoryDataset list_;
  TemplateList shared_;  // the shipped register, when the kind has no list template
};

}  // namespace ks
