/*
 * Print dialog driven by a PrintDialogModel. The constructor opens the model, fills the template
 * list and wires each button to a model call, most of them run through RunGuarded. Row changes
 * feed the model's selection, and the buttons' state and caption come only from the model. After
 * the template editor is opened, the next window activation rescans the templates and refills the
 * list. accept and reject notify the model before the dialog closes.
 */
#include "forms/printing/frmokprint.h"

#include <QEvent>
#include <QIcon>
#include <QStyle>

#include "forms/printing/frmfontsetup.h"
#include "forms/widgets/guarded.h"
#include "ui_frmokprint.h"

namespace ks {
namespace {

// A desktop theme icon when the theme has one, else a standard style icon; any unlisted kind gets
// the printer icon.
QIcon DeviceIcon(QStyle* style, int kind) {
  switch (kind) {
    case kDeviceExcel:
      return QIcon::fromTheme("x-office-spreadsheet", style->standardIcon(QStyle::SP_FileDialogDetailedView));
    case kDeviceWord:
      return QIcon::fromTheme("x-office-document", style->standardIcon(QStyle::SP_FileDialogContentsView));
    case kDeviceProc:
      return QIcon::fromTheme("document-export", style->standardIcon(QStyle::SP_DriveNetIcon));
    default: return QIcon::fromTheme("document-print", style->standardIcon(QStyle::SP_FileIcon));
  }
}

}  // namespace

TfrmOKPrint::TfrmOKPrint(IKSDocument& document, const std::string& report_name, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmOKPrint>()), model_(document, report_name) {
  ui_->setupUi(this);
  // Open runs before FillList and Copies, which both read the model's state.
  model_.Open();
  FillList();
  ui_->edtCopies->setValue(model_.Copies());

  connect(ui_->lbxReports, &QListWidget::currentRowChanged, this, [this](int row) {
    model_.Select(row);
    UpdateButtons();
  });
  // A double-click acts exactly like the Print button, including closing the dialog on success.
  connect(ui_->lbxReports, &QListWidget::itemDoubleClicked, this, [this] { ui_->btnPrint->click(); });
  connect(ui_->edtCopies, &QSpinBox::valueChanged, this, [this](int n) { model_.SetCopies(n); });
  connect(ui_->btnPrint, &QPushButton::clicked, this, [this] {
    // The dialog closes only when RunGuarded returns true; otherwise it stays open for another
    // try.
    if (RunGuarded([this] { model_.Print(); })) accept();
  });
  connect(ui_->btnPreview, &QPushButton::clicked, this, [this] { RunGuarded([this] { model_.Preview(); }); });
  connect(ui_->btnDesign, &QPushButton::clicked, this, [this] {
    RunGuarded([this] { model_.Design(); });
    // The list is refilled even when Design failed, so it shows whatever the model now holds.
    FillList();
    rescan_on_activate_ = true;  // the editor may save a new template later
  });
  connect(ui_->btnPrinterSetup, &QPushButton::clicked, this,
          [this] { RunGuarded([this] { model_.PrinterSetup(); }); });
  connect(ui_->btnFontSetup, &QPushButton::clicked, this, [this] {
    // FontSetup receives a callback that shows the font dialog and returns true on OK, with name
    // and size updated through the references.
    model_.FontSetup(
        [this](std::string& name, int& size) { return TfrmFontSetup::Execute(name, size, this); });
  });
  connect(ui_->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmOKPrint::~TfrmOKPrint() = default;

bool TfrmOKPrint::Execute(IKSDocument& document, const std::string& report_name, QWidget* parent) {
  TfrmOKPrint dialog(document, report_name, parent);
  return dialog.exec() == QDialog::Accepted;
}

void TfrmOKPrint::FillList() {
  // Blocked so that clearing and refilling do not call model_.Select with transient rows such as
  // -1. UpdateButtons is therefore called explicitly at the end.
  QSignalBlocker block(ui_->lbxReports);
  ui_->lbxReports->clear();
  const TemplateList& list = model_.Templates();
  for (int i = 0; i < model_.Count(); ++i)
    ui_->lbxReports->addItem(new QListWidgetItem(DeviceIcon(style(), model_.IconOf(i)),
                                                 QString::fromStdString(list.entries[i].name)));
  // Restores the model's own selection instead of the row the list would default to.
  ui_->lbxReports->setCurrentRow(model_.Selected());
  // Files that could not be read are named under the list; the others are
  // listed all the same.
  QStringList problems;
  for (const std::string& p : list.problems) problems << QString::fromStdString(p);
  ui_->lblProblems->setText(problems.join('\n'));
  ui_->lblProblems->setVisible(!problems.isEmpty());
  UpdateButtons();
}

void TfrmOKPrint::UpdateButtons() {
  ui_->btnPrint->setEnabled(model_.PrintEnabled());
  ui_->btnPreview->setEnabled(model_.PreviewEnabled());
  ui_->btnDesign->setEnabled(model_.DesignEnabled());
  ui_->btnDesign->setVisible(model_.DesignOffered());
  ui_->btnPrint->setText(QString::fromStdString(model_.PrintCaption()));
}

bool TfrmOKPrint::event(QEvent* e) {
  // One-shot: the flag is cleared before rescanning, so a failing rescan is not retried on every
  // later activation.
  if (e->type() == QEvent::WindowActivate && rescan_on_activate_) {
    rescan_on_activate_ = false;
    RunGuarded([this] { model_.Rescan(); });
    FillList();
  }
  return QDialog::event(e);
}

void TfrmOKPrint::accept() {
  // The model is told first; then the dialog closes and exec returns Accepted.
  model_.Accept();
  QDialog::accept();
}

void TfrmOKPrint::reject() {
  model_.Cancel();
  QDialog::reject();
}

}  // namespace ks
