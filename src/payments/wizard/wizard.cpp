/*
 * Runs a wizard without a window: each page class's page is made once and kept in pages_, while
 * node_ marks the current node of tree_. Next stores the current page, then follows or adds the
 * child for the next class, or finishes. Back shows the parent. Show moves node_, tells the view,
 * refreshes the buttons and enters the page. Start must be called first.
 */
#include "payments/wizard/wizard.h"

#include "base/errors.h"

namespace ks {

TksWizard::TksWizard(const WizardPageClass& first, TksVarList& params) : first_(first), params_(params) {}

TksWizard::~TksWizard() = default;

void TksWizard::Start() {
  TfmeWizardPage& page = PageFor(first_);
  node_ = &tree_.SetRoot(first_, page);
  Show(*node_);
}

std::string TksWizard::Caption() const {
  auto it = pages_.find(&first_);
  // Empty until the first page exists.
  return it == pages_.end() ? std::string() : it->second->Title();
}

TfmeWizardPage* TksWizard::PageOf(const WizardPageClass& page_class) const {
  auto it = pages_.find(&page_class);
  return it == pages_.end() ? nullptr : it->second.get();
}

std::string TksWizard::NextCaption() const {
  if (!OnLastPage()) return "Далее >";
  const std::string caption = CurrentPage().FinishCaption();
  return caption.empty() ? "Готово" : caption;
}

void TksWizard::Next() {
  if (!node_ || finished_) return;
  // The page is stored first, so if StorePage throws, node_ and the view stay unchanged.
  CurrentPage().StorePage();
  const WizardPageClass* next = CurrentPage().NextPage();
  if (!next) {
    finished_ = true;
    if (view_) view_->Finished();
    return;
  }
  TksPageTree::Node* child = TksPageTree::FindChild(*node_, *next);
  // Going the same way again reuses the child node, and PageFor reuses a page already visited on
  // another branch.
  if (!child) child = &TksPageTree::AddChild(*node_, *next, PageFor(*next));
  if (view_) view_->HidePage(CurrentPage());
  Show(*child);
}

void TksWizard::Back() {
  if (!CanGoBack() || finished_) return;
  if (view_) view_->HidePage(CurrentPage());
  Show(*node_->parent);
}

void TksWizard::RefreshButtons() {
  if (view_) view_->ButtonsChanged();
}

TfmeWizardPage& TksWizard::PageFor(const WizardPageClass& page_class) {
  if (TfmeWizardPage* page = PageOf(page_class)) return *page;
  if (!page_class.create) throw Exception("Страница мастера " + page_class.name + " не создается");
  std::unique_ptr<TfmeWizardPage> page = page_class.create(*this, params_);
  TfmeWizardPage& ref = *page;
  pages_[&page_class] = std::move(page);
  ref.InitPage();
  return ref;
}

void TksWizard::Show(TksPageTree::Node& node) {
  node_ = &node;
  if (view_) view_->ShowPage(*node.page);
  RefreshButtons();
  node.page->EnterPage();
}

}  // namespace ks
