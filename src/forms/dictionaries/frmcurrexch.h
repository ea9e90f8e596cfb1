// The currency editor (TfrmCurrExch): the name, the rate and the word forms
// for amounts in words, the rouble's words beside them as the example, and
// the gender of the whole unit.
#pragma once

#include <memory>

#include "forms/dictionaries/dicteditordialog.h"

namespace Ui {
class TfrmCurrExch;
}

namespace ks {

class TfrmCurrExch : public TDictEditorDialog {
  Q_OBJECT

 public:
  TfrmCurrExch(TCBDataSet& dataset, QWidget* parent = nullptr);
  ~TfrmCurrExch() override;

 protected:
  void WriteFields() override;

 private:
  std::unique_ptr<Ui::TfrmCurrExch> ui_;
  bool feminine_chosen_ = false;  // the user set the gender mark
};

}  // namespace ks
