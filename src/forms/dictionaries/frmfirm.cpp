#include "forms/dictionaries/frmfirm.h"

#include <QApplication>
#include <QMessageBox>

#include "base/userinterface.h"
#include "forms/dictionaries/frmbanks.h"
#include "forms/dictionaries/frmfirmrep.h"
#include "forms/dictionaries/frmofk.h"
#include "forms/widgets/guarded.h"
#include "forms/widgets/numbercolors.h"
#include "storage/datamodules.h"
#include "ui_frmfirm.h"

namespace ks {

TfrmFirm::TfrmFirm(TCBDataSet& dataset, TDataModules& m, const KindRegistry& kinds,
                   const EditorContext& context, QWidget* parent)
    : TDictEditorDialog(dataset, parent),
      ui_(std::make_unique<Ui::TfrmFirm>()),
      modules_(m),
      kinds_(kinds),
      context_(context),
      card_(dataset, m, context.own_firm) {
  ui_->setupUi(this);
  setWindowTitle(QString::fromStdString(card_.Caption()));
  ui_->lblCargo->setText(QString::fromStdString(card_.CargoLabel()));
  LoadBoundFields();
  // An account takes as many digits as the settings say.
  const int digits = TFirmCard::AccountDigits();
  ui_->edtRasDep->setMaxLength(digits);
  ui_->edtCorDep->setMaxLength(digits);
  const FirmValues values = card_.Read();
  for (const char* f : FirmTreasuryFields()) treasury_[f] = values.Get(f);

  for (QLineEdit* edit : {ui_->edtINN, ui_->edtKPP, ui_->edtRasDep, ui_->edtCorDep, ui_->edtBIK})
    connect(edit, &QLineEdit::textChanged, this, &TfrmFirm::UpdateColours);
  UpdateColours();
  connect(ui_->btnFindBank, &QPushButton::clicked, this, [this] { FindBank(BankLookupMode::ByName); });
  connect(ui_->btnFindCorDep, &QPushButton::clicked, this, [this] { FindBank(BankLookupMode::ByCorDep); });
  connect(ui_->btnFindBik, &QPushButton::clicked, this, [this] { FindBank(BankLookupMode::ByBik); });
  connect(ui_->btnOfk, &QPushButton::clicked, this, &TfrmFirm::EditTreasury);
  connect(ui_->btnRepresentatives, &QPushButton::clicked, this, &TfrmFirm::EditRepresentatives);
  connect(ui_->btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  focus_watch_ = connect(qApp, &QApplication::focusChanged, this, &TfrmFirm::UpdateDefaultButton);
}

// Child widgets go after this destructor has run, and their going moves the
// focus: the slot must not see the half-destroyed dialog.
TfrmFirm::~TfrmFirm() { disconnect(focus_watch_); }

void TfrmFirm::UpdateColours() {
  ShowInnState(ui_->edtINN);
  ShowKppState(ui_->edtKPP);
  ShowAccountState(ui_->edtRasDep, ui_->edtBIK->text(), AccountKind::Settlement);
  ShowAccountState(ui_->edtCorDep, ui_->edtBIK->text(), AccountKind::Correspondent);
}

// While the focus is in the bank, correspondent-account or BIK field, its
// "Заполнить" is the default button.
void TfrmFirm::UpdateDefaultButton() {
  QWidget* focus = QApplication::focusWidget();
  QPushButton* fill = focus == ui_->edtBank     ? ui_->btnFindBank
                      : focus == ui_->edtCorDep ? ui_->btnFindCorDep
                      : focus == ui_->edtBIK    ? ui_->btnFindBik
                                                : nullptr;
  for (QPushButton* b : {ui_->btnFindBank, ui_->btnFindCorDep, ui_->btnFindBik}) b->setDefault(b == fill);
  ui_->btnOK->setDefault(fill == nullptr);
}

void TfrmFirm::FindBank(BankLookupMode mode) {
  QLineEdit* source = mode == BankLookupMode::ByName     ? ui_->edtBank
                      : mode == BankLookupMode::ByCorDep ? ui_->edtCorDep
                                                         : ui_->edtBIK;
  RunGuarded([&] {
    TCBDataSet& bank = *modules_.find.FindTable("BANK");
    const std::optional<BankRow> chosen =
        TfrmBanks::Choose(FindBanks(bank, mode, source->text().trimmed().toStdString()), this);
    if (!chosen) return;
    FirmValues taken;
    TakeBank(taken, *chosen);
    for (IKSDocControl* control : BoundControls())
      if (auto it = taken.text.find(control->ControlField()); it != taken.text.end())
        control->SetValue(Value(it->second));
  });
}

void TfrmFirm::EditTreasury() {
  TfrmOfk dialog(treasury_, this);
  if (dialog.exec() == QDialog::Accepted) dialog.CopyTo(treasury_);
}

void TfrmFirm::EditRepresentatives() {
  TfrmFirmRep dialog(modules_, kinds_, card_.Uid(), context_.preferred_kind, this);
  dialog.exec();
}

bool TfrmFirm::ConfirmClose() {
  const FirmOkCheck check =
      TFirmCard::CheckNames(ui_->edtFullName->text().toStdString(), ui_->edtShrtName->text().toStdString());
  if (check == FirmOkCheck::Close) return true;
  if (UI().Ask(TFirmCard::QuestionOf(check), MessageKind::Warning, Buttons::YesNo) == Answer::Yes)
    return true;
  (check == FirmOkCheck::AskNoFullName ? ui_->edtFullName : ui_->edtShrtName)->setFocus();
  return false;
}

// The card's fields, and the treasury requisites kept from "ОФК".
void TfrmFirm::WriteFields() {
  TDictEditorDialog::WriteFields();
  card_.Write(treasury_);
}

void TfrmFirm::Cancelled() { card_.Cancel(); }

}  // namespace ks
