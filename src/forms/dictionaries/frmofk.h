// "Реквизиты ОФК": the treasury requisites of a firm, edited without
// posting; OK keeps them in the firm card, which writes them with the row.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "dictionaries/firmcard.h"
#include "documents/doccontrol.h"
#include "forms/widgets/editdialog.h"

namespace Ui {
class TfrmOfk;
}

namespace ks {

class TfrmOfk : public TEditDialog {
  Q_OBJECT

 public:
  TfrmOfk(const FirmValues& values, QWidget* parent = nullptr);
  ~TfrmOfk() override;
  // The edited treasury values copied into `values`.
  void CopyTo(FirmValues& values) const;

 private:
  std::unique_ptr<Ui::TfrmOfk> ui_;
  std::vector<IKSDocControl*> controls_;
};

}  // namespace ks
