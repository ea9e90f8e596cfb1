// The goods item editor (TfrmModel).
#pragma once

#include <memory>

#include "dictionaries/dicteditors.h"
#include "dictionaries/modeleditor.h"
#include "forms/dictionaries/dicteditordialog.h"

namespace Ui {
class TfrmModel;
}

namespace ks {

class TDataModules;

class TfrmModel : public TDictEditorDialog {
  Q_OBJECT

 public:
  TfrmModel(TCBDataSet& dataset, TDataModules& modules, const EditorContext& context,
            QWidget* parent = nullptr);
  ~TfrmModel() override;

 protected:
  void WriteFields() override;

 private:
  ModelForm Form() const;
  void UpdateGtd();

  std::unique_ptr<Ui::TfrmModel> ui_;
};

}  // namespace ks
