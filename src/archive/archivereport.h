// What the archive hands list printing: the report variables of the
// folder's filter and the shared document list (every row of the filtered
// list, sorted by firm, partner, date and number). Templates flagged
// STANDALONE get the variables only.
#pragma once

#include <string>
#include <vector>

#include "archive/archivefolder.h"
#include "printing/report/reportvariables.h"

namespace ks {

// One row of the shared document list.
struct ListedDoc {
  int64_t uid = 0;
  std::string firm, partner;  // short names, up to 250 characters
  int64_t firm_id = 0, partner_id = 0;
  std::string strnum;  // whole
  double fdate = 0;
  double fsum = 0;
  std::string fcomplex;
};

// DATAPATH, FIRSTDATE and LASTDATE (the folder's earliest and latest dates
// where the filter sets no bound), FIRMRANGE and PARTNERRANGE (null when
// not set), VTYPE, VSESSION, PAYSTATES, I_TYPE, I_SESSION, FOLDERRANGE.
void SetArchiveReportVariables(ArchiveFolder& folder, const std::string& data_path,
                               report::ReportVariables& vars);

// The folder's filtered list sorted by "FIRM;PARTNER;FDATE;STRNUM"; the
// folder's position is kept.
std::vector<ListedDoc> ArchiveDocumentList(ArchiveFolder& folder);

}  // namespace ks
