#include "forms/dictionaries/frmofk.h"

#include "forms/widgets/numbercolors.h"
#include "ui_frmofk.h"

namespace ks {
namespace {

struct Bound {
  const char* field;
  QLineEdit* Ui::TfrmOfk::*edit;
};
constexpr Bound kFields[] = {{"OFKDEP", &Ui::TfrmOfk::edtOfkDep}, {"OFKORG", &Ui::TfrmOfk::edtOfkOrg},
                             {"OFKCODE", &Ui::TfrmOfk::edtOfkCode}, {"OFKINN", &Ui::TfrmOfk::edtOfkInn},
                             {"OSB", &Ui::TfrmOfk::edtOsb}, {"NBUDG", &Ui::TfrmOfk::edtNBudg}};

}  // namespace

TfrmOfk::TfrmOfk(const FirmValues& values, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmOfk>()) {
  ui_->setupUi(this);
  for (const Bound& b : kFields) (ui_.get()->*b.edit)->setText(QString::fromStdString(values.Get(b.field)));
  auto color_inn = [this] { ShowInnState(ui_->edtOfkInn); };
  connect(ui_->edtOfkInn, &QLineEdit::textChanged, this, color_inn);
  color_inn();
  connect(ui_->btnBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->btnBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmOfk::~TfrmOfk() = default;

void TfrmOfk::CopyTo(FirmValues& values) const {
  for (const Bound& b : kFields) values[b.field] = (ui_.get()->*b.edit)->text().toStdString();
}

}  // namespace ks
