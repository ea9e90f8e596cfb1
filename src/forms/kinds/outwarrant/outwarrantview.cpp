// The expense order's widget from its .ui form.
#include "forms/kinds/warrantbody.h"
#include "ui_fmeoutwarrant.h"

namespace ks {

QWidget* MakeOutWarrantView(QWidget* parent) { return new TWarrantView<Ui::TfmeOutWarrant>(parent); }

}  // namespace ks
