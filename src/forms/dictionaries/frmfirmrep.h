// "Сотрудники" (TfrmFirmRep): per document kind, who signs for the firm in
// which role and under which position caption; closed with edits, it asks
// whether to save them.
#pragma once

#include <QLineEdit>
#include <memory>
#include <vector>

#include "dictionaries/firmreps.h"
#include "forms/widgets/editdialog.h"

namespace Ui {
class TfrmFirmRep;
}

namespace ks {

class TDataModules;
class TDictComboBox;

class TfrmFirmRep : public TEditDialog {
  Q_OBJECT

 public:
  // `preferred_kind`: the tab of the kind whose document was last active.
  TfrmFirmRep(TDataModules& modules, const KindRegistry& kinds, int64_t firm, int preferred_kind,
              QWidget* parent = nullptr);
  ~TfrmFirmRep() override;
  void accept() override;

 private:
  struct RoleWidgets {
    QLineEdit* caption;
    TDictComboBox* people;
  };
  std::unique_ptr<Ui::TfrmFirmRep> ui_;
  TDataModules& modules_;
  int64_t firm_;
  std::vector<RepKind> reps_;
  std::vector<std::vector<RoleWidgets>> widgets_;
};

}  // namespace ks
