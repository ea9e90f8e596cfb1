// The report variables and master data of a document frame.
#include "base/errors.h"
#include "base/keytext.h"
#include "dictionaries/lookup.h"
#include "frames/docframe.h"
#include "frames/reportvars.h"
#include "printing/report/dataset.h"
#include "storage/cbdataset.h"
#include "storage/datamodules.h"

namespace ks {

void TfmeDoc::PrepareReport(report::ReportVariables& vars) {
  TdtmFind& find = ctx_.modules.find;
  // Cleared first so variables from a previous document never remain.
  vars.Clear();
  vars.Set("UID", Value(current_uid_));
  vars.Set("DATAPATH", Value(ctx_.modules.main.dtbDocumentor.DataPath().string()));
  std::string codes;
  // Each line ends with CRLF, so two lines give "A\r\nB\r\n" and no lines give "".
  for (const BudgetLine& line : budget_) codes += line.formed + "\r\n";
  vars.Set("PayCodes", Value(codes));

  SetPartyVariables(vars, "Фирма", Firm(), kind_, find);
  SetPartyVariables(vars, "Партнер", Partner(), kind_, find);

  int n = 0;
  // Indexes start at 0 and count only items with costs, so two such currencies give Arr_STRSUM_0
  // and Arr_STRSUM_1.
  for (const TKSCurrItem* item : sum_.Items().WithCosts()) {
    const std::string i = std::to_string(n++);
    vars.Set("Arr_STRSUM_" + i, Value(sum_.StrSum(*item)));
    vars.Set("Arr_STRTAX_" + i, Value(sum_.StrTax(*item)));
    vars.Set("Arr_STRPRICE_" + i, Value(sum_.StrPrice(*item)));
    vars.Set("Arr_CURRID_" + i, Value(item->CurrID));
    vars.Set("Arr_CURRNAME_" + i,
             Value(item->CurrID == 0 ? std::string() : DictName(find, "CURREXCH", Value(item->CurrID))));
  }
  vars.Set("USENSP", Value(sum_.UseNSP()));
  // The rate is given as a percent: 0.05 becomes 5.
  vars.Set("NSP", Value(sum_.NSP() * 100.0));
  vars.Set("FSUM", Value(sum_.DocFullSum()));
  SetChiefVariables(vars, kind_);
  // Called last, so the kind's variables can overwrite base ones of the same name.
  AddReportVariables(vars);
}

report::IReportDataset& TfmeDoc::MasterData() {
  std::vector<std::string> columns;
  for (const TCBField& f : doc_->Fields())
    if (!f.Calculated()) columns.push_back(f.FieldName());
  // Each call replaces the previous dataset, so an earlier returned reference is valid only until
  // the next call.
  master_ = std::make_unique<report::MemoryDataset>(columns);
  doc_->Refresh();
  doc_->SetIndexName("IPRIMARY");
  // An unsaved or missing document yields the columns with no row.
  if (current_uid_ > 0 && doc_->FindKey(Str(static_cast<double>(current_uid_), 10))) {
    std::vector<Value> row;
    for (const std::string& c : columns) row.push_back(doc_->FieldByName(c).AsValue());
    master_->Append(std::move(row));
  }
  return *master_;
}

}  // namespace ks
