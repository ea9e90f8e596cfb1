// The budget-classification lines of a document (PAYCODE rows of the
// document, tag IDOC: Str(FDOC,10)+Str(UID,10)), kept by the frame as an
// ordered list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ks {

class TCBDataSet;

struct BudgetLine {
  std::string glava, razdel, statia, vid, kod_fp, e_klass, kkivnf, kkivf, kdoh, num_bo, mon_fin;
  double sum_str = 0;
  std::string found_p, add_klass, kod_fin;
  std::string formed;   // the line as printed
  std::string ofk_dep;  // the payer's treasury account the text is built with (never stored)
  bool operator==(const BudgetLine&) const = default;
};

// The text fields of a line by their PAYCODE names, in the order the frame
// reads them (SUM_STR is the one number).
struct BudgetTextField {
  const char* name;
  std::string BudgetLine::*member;
};
const std::vector<BudgetTextField>& BudgetTextFields();
inline constexpr const char* kBudgetSumField = "SUM_STR";

// The lines of a document in tag order.
std::vector<BudgetLine> ReadBudgetLines(TCBDataSet& paycode, int64_t doc_uid);
// Replaces the document's rows by the lines, in list order.
void WriteBudgetLines(TCBDataSet& paycode, int64_t doc_uid, const std::vector<BudgetLine>& lines);

}  // namespace ks
