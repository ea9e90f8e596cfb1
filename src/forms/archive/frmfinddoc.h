// TfrmFindDoc ("Поиск документов"): stored documents of any kind by a
// combination of criteria; "Перейти" returns the chosen document's UID,
// "Закрыть" or no results -1. It only reads.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "archive/docsearch.h"

namespace Ui {
class TfrmFindDoc;
}

namespace ks {

class TfrmFindDoc : public QDialog {
  Q_OBJECT

 public:
  TfrmFindDoc(TDataModules& modules, const KindRegistry& kinds, QWidget* parent = nullptr);
  ~TfrmFindDoc() override;

  // The criteria as the controls give them; a sum that is no number
  // matches nothing.
  SearchCriteria Criteria(bool& matches_nothing) const;
  void Find();
  const std::vector<SearchResult>& results() const { return results_; }
  int64_t Result() const { return result_; }
  // A click on a column title.
  void SortBy(int column);

 protected:
  void done(int code) override;
  // Delete in a drop-down clears it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowResults();

  std::unique_ptr<Ui::TfrmFindDoc> ui_;
  TDataModules& modules_;
  const KindRegistry& kinds_;
  std::vector<SearchResult> results_;
  int64_t result_ = -1;
};

}  // namespace ks
