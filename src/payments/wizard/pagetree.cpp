/*
 * Builds the tree of visited wizard pages. SetRoot replaces any earlier tree, AddChild appends a
 * child owned by its node and linked back to it, and FindChild matches children by the page
 * class's address. Pages are only pointed to, not owned.
 */
#include "payments/wizard/pagetree.h"

namespace ks {

TksPageTree::Node& TksPageTree::SetRoot(const WizardPageClass& page_class, TfmeWizardPage& page) {
  root_ = std::make_unique<Node>(Node{nullptr, &page_class, &page, {}});
  return *root_;
}

TksPageTree::Node* TksPageTree::FindChild(Node& node, const WizardPageClass& page_class) {
  for (const auto& child : node.children)
    if (child->page_class == &page_class) return child.get();
  return nullptr;
}

TksPageTree::Node& TksPageTree::AddChild(Node& node, const WizardPageClass& page_class,
                                         TfmeWizardPage& page) {
  node.children.push_back(std::make_unique<Node>(Node{&node, &page_class, &page, {}}));
  return *node.children.back();
}

}  // namespace ks
