// "Выбор фирмы" (TfrmSelectFirm): the firms with a name and a taxpayer
// number, to choose one.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "dictionaries/firmpicker.h"

namespace Ui {
class TfrmSelectFirm;
}

namespace ks {

class TfrmSelectFirm : public QDialog {
  Q_OBJECT

 public:
  TfrmSelectFirm(std::vector<FirmChoice> firms, QWidget* parent = nullptr);
  ~TfrmSelectFirm() override;
  // The chosen firm's UID, or -1.
  int64_t ChosenUid() const;
  // Lists the firms of FindFirmsByNameAndInn; the chosen UID on OK, else -1.
  static int64_t Choose(TCBDataSet& firms, const std::string& name, const std::string& inn, QWidget* parent);

 private:
  std::unique_ptr<Ui::TfrmSelectFirm> ui_;
  std::vector<FirmChoice> firms_;
};

}  // namespace ks
