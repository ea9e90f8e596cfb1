// One folder of a kind's archive ("Документы" or "Входящие"): the DOC rows
// of the folder in the order and range the filter chooses, the per-row test
// of dates and pay states, the calculated fields of each row, and the marks.
//
// The calculated fields are worked out for the row the dataset stands on,
// when asked: a grid asks only for the rows it shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/archiveclasses.h"
#include "archive/archivefilter.h"
#include "archive/docmarks.h"
#include "archive/paystate.h"
#include "base/value.h"
#include "documents/kinds.h"
#include "storage/datamodules.h"

namespace ks {

// PAYMODE of a pay state: -1 unpaid, 3 partly paid, 2 paid.
int PayModeOf(int state);

class ArchiveFolder {
 public:
  ArchiveFolder(TDataModules& modules, const DocKind& kind, int folder, int64_t session);
  ~ArchiveFolder();

  const DocKind& kind() const { return kind_; }
  int folder() const { return folder_; }
  const ArchiveClass& archive_class() const { return class_; }
  TCBDataSet& dataset() { return *doc_; }

  const ArchiveFilter& filter() const { return filter_; }
  // Sets the filter and applies its range and record test; the position is
  // kept when `keep_position` and the row still shows, else the first row.
  void SetFilter(const ArchiveFilter& filter, bool keep_position = false);
  void SetSortOrder(int order);  // keeps the position
  // The saved filter (with its fallbacks' notes) and its saving.
  std::vector<std::string> LoadFilter(const SettingsImage& settings);
  void SaveFilter(SettingsImage& settings) const;

  // A calculated field (FRMNAME, PRTNAME, CALC1, SELECTED, PAYSUM, PAYMODE,
  // PAYSTATE) or a DOC column of the current row.
  Value ValueOf(const std::string& field);
  PayInfo PayOfCurrent();
  // Payments may have changed: forgets the pay states and rereads the list.
  void ClearPayCache();

  bool Empty() { return doc_->IsEmpty(); }
  int64_t CurrentUid();
  // Goes to the document when the list shows it.
  bool Locate(int64_t uid);
  // The UIDs of the whole list in its order (the position is kept).
  std::vector<int64_t> Uids();
  // The earliest and latest FDATE of the folder's documents of the kind
  // (0 when it has none).
  std::pair<double, double> DateBounds();

  DocMarks& marks() { return marks_; }
  // Marks or unmarks the current row; whether it is marked afterwards.
  bool ToggleMark();
  void ClearMarks();

  // "Переместить в "Документы"": the current row of the inbox goes to the
  // documents folder; a document held here or by another program stays
  // ("Документ открыт другим пользователем").
  void MoveToDocuments();

 private:
  bool Accept(TCBDataSet& row);
  const std::string& FirmName(int64_t uid);
  std::string PeopleName(int64_t uid);

  TDataModules& modules_;
  const DocKind& kind_;
  int folder_;
  const ArchiveClass& class_;
  std::unique_ptr<TCBDataSet> doc_;
  std::unique_ptr<TCBDataSet> payments_;
  std::unique_ptr<TCBDataSet> docsel_;
  std::unique_ptr<TCBDataSet> firms_;
  std::unique_ptr<TCBDataSet> people_;
  DocMarks marks_;
  ArchiveFilter filter_;
  PayStateCache pay_cache_;
  std::unordered_map<int64_t, std::string> firm_names_;
};

}  // namespace ks
