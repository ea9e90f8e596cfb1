// The pages of a step-by-step wizard as core models. A page class is a
// descriptor with a name and a factory; a wizard creates each class's page
// once per run, on its first visit, and reuses it on later visits. Pages
// name the class that follows them; a page without one is the last.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "documents/varlist.h"

namespace ks {

// What a wizard offers its pages.
class IksWizard {
 public:
  virtual ~IksWizard() = default;
  // The buttons' captions and states may have changed.
  virtual void RefreshButtons() = 0;
  // As if "Далее >" (or the finish button) were pressed.
  virtual void GoNext() = 0;
};

class TfmeWizardPage;

// A page class: identity (by address), name, and how to make its page.
struct WizardPageClass {
  std::string name;
  std::function<std::unique_ptr<TfmeWizardPage>(IksWizard&, TksVarList&)> create;
};

class TfmeWizardPage {
 public:
  TfmeWizardPage(IksWizard& wizard, TksVarList& params) : wizard_(wizard), params_(params) {}
  virtual ~TfmeWizardPage() = default;
  TfmeWizardPage(const TfmeWizardPage&) = delete;
  TfmeWizardPage& operator=(const TfmeWizardPage&) = delete;

  // The class of the next page; nullptr on a last page.
  virtual const WizardPageClass* NextPage() const = 0;
  // The wizard's caption when this page is the first one.
  virtual std::string Title() const { return {}; }
  // The finish button's text on a last page; empty: "Готово".
  virtual std::string FinishCaption() const { return {}; }
  // Once, when the page is created: load the remembered state.
  virtual void InitPage() {}
  // On leaving forward or finishing: save into the state and the
  // parameters. A ks::Exception refuses to leave (its text is shown).
  virtual void StorePage() {}
  // Every time the page is shown after "< Назад" or "Далее >".
  virtual void EnterPage() {}

 protected:
  IksWizard& wizard() { return wizard_; }
  TksVarList& params() { return params_; }
  const TksVarList& params() const { return params_; }

 private:
  IksWizard& wizard_;
  TksVarList& params_;
};

}  // namespace ks
