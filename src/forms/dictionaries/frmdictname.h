// The editor of the dictionaries that hold a name: goods groups, countries,
// positions, and units of measure (with their OKEI code).
#pragma once

#include <memory>

#include "forms/dictionaries/dicteditordialog.h"

namespace Ui {
class TfrmDictName;
}

namespace ks {

class TfrmDictName : public TDictEditorDialog {
  Q_OBJECT

 public:
  TfrmDictName(TCBDataSet& dataset, QWidget* parent = nullptr);
  ~TfrmDictName() override;

 private:
  std::unique_ptr<Ui::TfrmDictName> ui_;
};

}  // namespace ks
