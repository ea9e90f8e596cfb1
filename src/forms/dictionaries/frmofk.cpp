#include "forms/dictionaries/frmofk.h"

#include "forms/widgets/boundcontrol.h"
#include "forms/widgets/numbercolors.h"
#include "ui_frmofk.h"

namespace ks {

TfrmOfk::TfrmOfk(const FirmValues& values, QWidget* parent)
    : TEditDialog(parent), ui_(std::make_unique<Ui::TfrmOfk>()) {
  ui_->setupUi(this);
  // The edits are bound by ControlField to the requisites' names.
  controls_ = BoundControlsOf(this);
  for (IKSDocControl* control : controls_) control->SetValue(Value(values.Get(control->ControlField())));
  auto color_inn = [this] { ShowInnState(ui_->edtOfkInn); };
  connect(ui_->edtOfkInn, &QLineEdit::textChanged, this, color_inn);
  color_inn();
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmOfk::~TfrmOfk() = default;

void TfrmOfk::CopyTo(FirmValues& values) const {
  for (IKSDocControl* control : controls_) values[control->ControlField()] = TextTaken(control->GetValue());
}

}  // namespace ks
