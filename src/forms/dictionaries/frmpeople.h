// The employee editor (TfrmPeople).
#pragma once

#include <memory>

#include "forms/dictionaries/dicteditordialog.h"

namespace Ui {
class TfrmPeople;
}

namespace ks {

class TDataModules;

class TfrmPeople : public TDictEditorDialog {
  Q_OBJECT

 public:
  TfrmPeople(TCBDataSet& dataset, TDataModules& modules, QWidget* parent = nullptr);
  ~TfrmPeople() override;

 private:
  std::unique_ptr<Ui::TfrmPeople> ui_;
};

}  // namespace ks
