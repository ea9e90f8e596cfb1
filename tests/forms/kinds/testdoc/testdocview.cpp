/*
 * Registers the test-only kind's view, built from the fmetestdoc form.
 */
#include "testdocview.h"

#include "forms/kinds/docviews.h"
#include "testdoc.h"
#include "ui_fmetestdoc.h"

namespace ks::test {

void RegisterTestDocViews(DocViewRegistry& views) { views.Register(kTestDocType, MakeView<Ui::TfmeTestDoc>); }

}  // namespace ks::test
