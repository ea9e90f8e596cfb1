/*
 * Reads and writes a document's budget-classification rows in the PAYCODE data set, using a table
 * that maps each text column name to a BudgetLine member. Reading and deleting work inside a range
 * on tag IDOC limited to the document's key. Writing appends one row per line with FDOC set.
 */
#include "frames/budgetlines.h"

#include "base/keytext.h"
#include "dictionaries/rangescope.h"
#include "storage/cbdataset.h"

namespace ks {
namespace {

// The 10-wide FDOC part of an IDOC key.
std::string DocKey(int64_t doc_uid) { return Str(static_cast<double>(doc_uid), 10); }

}  // namespace

const std::vector<BudgetTextField>& BudgetTextFields() {
  // Built once; ofk_dep is not listed, so it is never read or written, and sum_str is handled
  // separately as a float.
  static const std::vector<BudgetTextField> kFields = {
      {"GLAVA", &BudgetLine::glava},         {"RAZDEL", &BudgetLine::razdel},
      {"STATIA", &BudgetLine::statia},       {"VID", &BudgetLine::vid},
      {"KOD_FP", &BudgetLine::kod_fp},       {"E_KLASS", &BudgetLine::e_klass},
      {"KKIVNF", &BudgetLine::kkivnf},       {"KKIVF", &BudgetLine::kkivf},
      {"KDOH", &BudgetLine::kdoh},           {"NUM_BO", &BudgetLine::num_bo},
      {"MON_FIN", &BudgetLine::mon_fin},     {"FOUND_P", &BudgetLine::found_p},
      {"ADD_KLASS", &BudgetLine::add_klass}, {"KOD_FIN", &BudgetLine::kod_fin},
      {"FORMED", &BudgetLine::formed},
  };
  return kFields;
}

std::vector<BudgetLine> ReadBudgetLines(TCBDataSet& paycode, int64_t doc_uid) {
  std::vector<BudgetLine> lines;
  RangeScope scope(paycode, "IDOC", DocKey(doc_uid));
  for (paycode.First(); !paycode.Eof(); paycode.Next()) {
    BudgetLine line;
    for (const BudgetTextField& f : BudgetTextFields())
      line.*f.member = TrimRight(paycode.FieldByName(f.name).AsString());
    line.sum_str = paycode.FieldByName(kBudgetSumField).AsFloat();
    lines.push_back(std::move(line));
  }
  return lines;
}

void WriteBudgetLines(TCBDataSet& paycode, int64_t doc_uid, const std::vector<BudgetLine>& lines) {
  {
    // The scope closes before the appends, so new rows are written with the range lifted.
    RangeScope scope(paycode, "IDOC", DocKey(doc_uid));
    // There is no Next: each Delete leaves the cursor on the following row, and the loop ends once
    // the range is empty.
    for (paycode.First(); !paycode.Eof();) paycode.Delete();
  }
  for (const BudgetLine& line : lines) {
    paycode.Append();
    // A failure cancels the pending append and passes the error on; the old rows are already gone,
    // and lines posted before it remain.
    try {
      paycode.FieldByName("FDOC").SetAsInteger(doc_uid);
      for (const BudgetTextField& f : BudgetTextFields())
        paycode.FieldByName(f.name).SetAsString(line.*f.member);
      paycode.FieldByName(kBudgetSumField).SetAsFloat(line.sum_str);
      paycode.Post();
    } catch (...) {
      paycode.Cancel();
      throw;
    }
  }
}

}  // namespace ks
