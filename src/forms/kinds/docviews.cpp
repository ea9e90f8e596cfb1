/*
 * Keeps each document kind's view factory and setup dialog in a vector looked up by type code. The
 * program uses one function-static registry. RegisterDocViews fills that registry with the
 * program's kinds, and RegisterKindWindows installs the payment order's tax-wizard and
 * budget-lines hooks. Frame views find a kind's entry through Find, so registration has to come
 * first.
 */
#include "forms/kinds/docviews.h"

#include "forms/kinds/advpay/advpaybody.h"
#include "forms/kinds/payorder/frmpaycode.h"
#include "forms/kinds/payorder/frmpaysetup.h"
#include "forms/kinds/payorder/paydocbody.h"
#include "forms/kinds/payorder/wizard/fmetaxpage.h"
#include "forms/kinds/warrantbody.h"
#include "forms/widgets/frmdocsetup.h"
#include "payments/advpay.h"
#include "payments/inwarrant.h"
#include "payments/outwarrant.h"
#include "payments/payorder.h"
#include "payments/payreq.h"

namespace ks {

void DocViewRegistry::Register(int type, DocViewFactory create, DocSetupDialog setup) {
  // A type already present keeps its slot and takes the new factory and setup, so the vector holds
  // at most one entry per type.
  for (DocView& view : views_)
    if (view.type == type) {
      view.create = std::move(create);
      view.setup = std::move(setup);
      return;
    }
  views_.push_back({type, std::move(create), std::move(setup)});
}

// The pointer points into views_, so a later Register of a new type can invalidate it when
// push_back reallocates.
const DocView* DocViewRegistry::Find(int type) const {
  for (const DocView& view : views_)
    if (view.type == type) return &view;
  return nullptr;
}

DocViewRegistry& DocViews() {
  // Built on the first call, and the same registry is returned every time after that.
  static DocViewRegistry registry;
  return registry;
}

void RegisterDocViews(DocViewRegistry& views) {
  // One line per kind whose frame has a view; the kinds' issues add theirs.
  views.Register(kInWarrantType, MakeInWarrantView, RunPrintOptionsSetup);
  views.Register(kOutWarrantType, MakeOutWarrantView, RunPrintOptionsSetup);
  views.Register(kAdvPayType, MakeAdvPayView, RunPrintOptionsSetup);
  views.Register(kPayOrderType, MakePayOrderView, RunPaySetup);
  views.Register(kPayReqType, MakePayReqView, RunPaySetup);
}

void RegisterKindWindows() {
  // The payment order's own windows: the tax wizard and the budget lines.
  PayOrderWindowHooks().tax_wizard = [](TfmePayOrder& order, TfmePayOrder::NamedValues& values, QWidget* parent) {
    // The modules and settings are read from the order's context at each call, not when the hook
    // is installed.
    return RunTaxWizardWindow(values, order.Context().modules, order.Context().settings, parent);
  };
  PayOrderWindowHooks().lines_dialog = [](QWidget* parent) { return std::make_unique<QtBudgetLinesDialog>(parent); };
}

}  // namespace ks
