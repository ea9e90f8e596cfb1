// "Изменение НДС" (TfrmChangeNDS): the rate and group whose goods items get
// a new VAT rate.
#pragma once

#include <QDialog>
#include <memory>

#include "dictionaries/changends.h"

namespace Ui {
class TfrmChangeNDS;
}

namespace ks {

class TDataModules;

class TfrmChangeNDS : public QDialog {
  Q_OBJECT

 public:
  TfrmChangeNDS(TDataModules& modules, const ChangeNdsParams& params, QWidget* parent = nullptr);
  ~TfrmChangeNDS() override;
  ChangeNdsParams Params() const;
  void accept() override;

  // The whole command on the goods tab's object: the dialog, its keys, the
  // change, and the warning about rows another program holds.
  static bool Run(TDataModules& modules, TCBDataSet& models, int64_t current_group, QWidget* parent);

 private:
  void UpdateEnabled();
  std::unique_ptr<Ui::TfrmChangeNDS> ui_;
};

}  // namespace ks
