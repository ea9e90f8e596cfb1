// The test-only kind's view (fmetestdoc.ui: a widget of each control kind
// and a templates button), registered by test set-up only.
#pragma once

namespace ks {
class DocViewRegistry;
}

namespace ks::test {

void RegisterTestDocViews(DocViewRegistry& views);

}  // namespace ks::test
