// TksPageTree: the pages a wizard run has visited, as a tree. Each node has
// its parent, its page class, the page and its children by class, so that
// going back and taking another branch keeps the pages of the first one.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "payments/wizard/wizardpage.h"

namespace ks {

class TksPageTree {
 public:
  struct Node {
    Node* parent = nullptr;
    const WizardPageClass* page_class = nullptr;
    TfmeWizardPage* page = nullptr;
    std::vector<std::unique_ptr<Node>> children;
  };

  // The first page's node (replaces any earlier tree).
  Node& SetRoot(const WizardPageClass& page_class, TfmeWizardPage& page);
  Node* Root() { return root_.get(); }
  // The child of that class, or nullptr.
  static Node* FindChild(Node& node, const WizardPageClass& page_class);
  // Adds a child of that class showing that page.
  static Node& AddChild(Node& node, const WizardPageClass& page_class, TfmeWizardPage& page);

 private:
  std::unique_ptr<Node> root_;
};

}  // namespace ks
