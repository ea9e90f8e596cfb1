// The receipt order's widget from its .ui form.
#include "forms/kinds/warrantbody.h"
#include "ui_fmeinwarrant.h"

namespace ks {

QWidget* MakeInWarrantView(QWidget* parent) {
  auto* body = new TInWarrantBody(parent);
  Ui::TfmeInWarrant form;
  form.setupUi(body);
  return body;
}

}  // namespace ks
