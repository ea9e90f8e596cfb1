// TksWizard: the generic wizard window's logic without a window. It walks
// the page tree: "Далее >" stores the page and shows the next class's page
// (created on its first visit), the finish button on a last page stores it
// and finishes, "< Назад" shows the parent's page without storing. A view
// (the Qt window, or none in tests and the command line) is told which
// page to show and when the buttons change.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "payments/wizard/pagetree.h"
#include "payments/wizard/wizardpage.h"

namespace ks {

class IWizardView {
 public:
  virtual ~IWizardView() = default;
  virtual void ShowPage(TfmeWizardPage& page) = 0;
  virtual void HidePage(TfmeWizardPage& page) = 0;
  virtual void ButtonsChanged() = 0;
  // The run finished with the last page's button.
  virtual void Finished() = 0;
};

class TksWizard : public IksWizard {
 public:
  TksWizard(const WizardPageClass& first, TksVarList& params);
  ~TksWizard() override;

  // Creates and shows the first page. Call once, after SetView if any.
  void Start();
  void SetView(IWizardView* view) { view_ = view; }

  // The caption: the first page's title.
  std::string Caption() const;
  TfmeWizardPage& CurrentPage() const { return *node_->page; }
  const WizardPageClass& CurrentClass() const { return *node_->page_class; }
  // The page of a class, or nullptr while it has not been visited.
  TfmeWizardPage* PageOf(const WizardPageClass& page_class) const;

  bool CanGoBack() const { return node_ && node_->parent; }
  bool OnLastPage() const { return CurrentPage().NextPage() == nullptr; }
  // "Далее >", or on a last page its finish caption or "Готово".
  std::string NextCaption() const;
  bool IsFinished() const { return finished_; }

  // "Далее >" / the finish button; a page that refuses to be left throws
  // and the wizard stays where it is.
  void Next();
  // "< Назад" (nothing is stored); ignored on the first page.
  void Back();

  // IksWizard
  void RefreshButtons() override;
  void GoNext() override { Next(); }

 private:
  TfmeWizardPage& PageFor(const WizardPageClass& page_class);
  void Show(TksPageTree::Node& node);

  const WizardPageClass& first_;
  TksVarList& params_;
  IWizardView* view_ = nullptr;
  TksPageTree tree_;
  TksPageTree::Node* node_ = nullptr;
  std::map<const WizardPageClass*, std::unique_ptr<TfmeWizardPage>> pages_;
  bool finished_ = false;
};

}  // namespace ks
