/*
 * Shows a TksWizard in a dialog. The buttons call the wizard's Back and Next through RunGuarded,
 * and the wizard calls back through IWizardView to show pages, update the buttons and finish. Page
 * views are made lazily by the factory and kept in a stacked page area, one view per page.
 */
#include "forms/service/frmwizard.h"

#include <QScreen>

#include "forms/widgets/guarded.h"
#include "forms/widgets/qtconv.h"
#include "ui_frmwizard.h"

namespace ks {

TfrmWizard::TfrmWizard(const WizardPageClass& first, TksVarList& params, WizardViewFactory factory,
                       QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TfrmWizard>()),
      wizard_(first, params),
      factory_(std::move(factory)) {
  ui_->setupUi(this);
  connect(ui_->btnBack, &QPushButton::clicked, this, [this] { RunGuarded([this] { wizard_.Back(); }); });
  connect(ui_->btnNext, &QPushButton::clicked, this, [this] { RunGuarded([this] { wizard_.Next(); }); });
  connect(ui_->btnClose, &QPushButton::clicked, this, &QDialog::reject);
  // The view is attached before Start, so the first page's ShowPage already reaches this window.
  wizard_.SetView(this);
  wizard_.Start();
  setWindowTitle(Q(wizard_.Caption()));
}

// Detached so the wizard calls no view once this window is being destroyed.
TfrmWizard::~TfrmWizard() { wizard_.SetView(nullptr); }

bool TfrmWizard::Run() { return exec() == QDialog::Accepted && wizard_.IsFinished(); }

TWizardPageView* TfrmWizard::CurrentView() const {
  auto it = views_.find(&wizard_.CurrentPage());
  return it == views_.end() ? nullptr : it->second;
}

void TfrmWizard::ShowPage(TfmeWizardPage& page) {
  // A reference into the map: an empty slot is filled by the factory on the first visit, and later
  // visits reuse that view.
  TWizardPageView*& view = views_[&page];
  if (!view) {
    view = factory_(page, ui_->pnlPage);
    ui_->pnlPage->addWidget(view);
  }
  view->Refresh();
  ui_->pnlPage->setCurrentWidget(view);
  FitLargestPage();
}

void TfrmWizard::HidePage(TfmeWizardPage&) {}

void TfrmWizard::ButtonsChanged() {
  ui_->btnBack->setEnabled(wizard_.CanGoBack());
  ui_->btnNext->setText(Q(wizard_.NextCaption()));
  if (TWizardPageView* view = CurrentView()) view->Refresh();
}

void TfrmWizard::Finished() { accept(); }

void TfrmWizard::FitLargestPage() {
  // The page area's hint covers every page added so far.
  const QSize wanted = sizeHint().expandedTo(size());
  // The window only grows; a smaller page never shrinks it.
  if (wanted == size()) return;
  const QPoint centre = geometry().center();
  resize(wanted);
  // Moved back so its centre stays where it was; before the window is shown only the size changes.
  if (isVisible()) move(centre - rect().center());
}

}  // namespace ks
