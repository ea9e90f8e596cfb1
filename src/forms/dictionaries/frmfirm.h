// The firm card (TfrmFirm): the editor of one firm, with its bank lookup,
// its treasury requisites and its representatives.
#pragma once

#include <memory>

#include "dictionaries/banklookup.h"
#include "dictionaries/dicteditors.h"
#include "dictionaries/firmcard.h"
#include "forms/dictionaries/dicteditordialog.h"

class QLineEdit;
class QPushButton;

namespace Ui {
class TfrmFirm;
}

namespace ks {

class KindRegistry;
class TDataModules;

class TfrmFirm : public TDictEditorDialog {
  Q_OBJECT

 public:
  TfrmFirm(TCBDataSet& dataset, TDataModules& modules, const KindRegistry& kinds,
           const EditorContext& context, QWidget* parent = nullptr);
  ~TfrmFirm() override;

  // The buttons' work (also for tests).
  void FindBank(BankLookupMode mode);
  void EditTreasury();
  void EditRepresentatives();
  const TFirmCard& card() const { return card_; }

 protected:
  void WriteFields() override;
  bool ConfirmClose() override;
  void Cancelled() override;

 private:
  void UpdateColours();
  void UpdateDefaultButton();

  std::unique_ptr<Ui::TfrmFirm> ui_;
  TDataModules& modules_;
  const KindRegistry& kinds_;
  EditorContext context_;
  TFirmCard card_;
  FirmValues treasury_;  // kept here between "ОФК" and OK
  QMetaObject::Connection focus_watch_;
};

}  // namespace ks
