// TfrmWizard: the wizard window over the core wizard. A page area shows
// the view of the current page; "< Назад", "Далее >" (or the last page's
// finish caption) and "Закрыть" (also Escape, which cancels) drive it. The
// caption is the first page's title; the window grows to fit the largest
// page shown and stays centred where it was. Each page's view is made once
// by the factory the caller gives, on the page's first visit.
#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <memory>

#include "payments/wizard/wizard.h"

namespace Ui {
class TfrmWizard;
}

namespace ks {

// The view of a page: shows the page's state again when told.
class TWizardPageView : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;
  virtual void Refresh() = 0;
};

using WizardViewFactory = std::function<TWizardPageView*(TfmeWizardPage& page, QWidget* parent)>;

class TfrmWizard : public QDialog, public IWizardView {
  Q_OBJECT

 public:
  TfrmWizard(const WizardPageClass& first, TksVarList& params, WizardViewFactory factory,
             QWidget* parent = nullptr);
  ~TfrmWizard() override;

  // Shows the window; true when it finished with the last page's button.
  bool Run();
  TksWizard& Model() { return wizard_; }
  TWizardPageView* CurrentView() const;

  // IWizardView
  void ShowPage(TfmeWizardPage& page) override;
  void HidePage(TfmeWizardPage& page) override;
  void ButtonsChanged() override;
  void Finished() override;

 private:
  void FitLargestPage();

  std::unique_ptr<Ui::TfrmWizard> ui_;
  TksWizard wizard_;
  WizardViewFactory factory_;
  std::map<TfmeWizardPage*, TWizardPageView*> views_;
};

}  // namespace ks
