// The payment request's widget from its .ui form.
#include "forms/kinds/payorder/paydocbody.h"
#include "ui_fmepayreq.h"

namespace ks {

QWidget* MakePayReqView(QWidget* parent) {
  auto* body = new TPayDocBody(parent);
  Ui::TfmePayReq form;
  form.setupUi(body);
  return body;
}

}  // namespace ks
