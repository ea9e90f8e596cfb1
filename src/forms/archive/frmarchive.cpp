#include "forms/archive/frmarchive.h"

#include <QTableView>

#include "forms/archive/fmearchive.h"
#include "forms/widgets/cbtablemodel.h"
#include "ui_frmarchive.h"

namespace ks {

TfrmArchive::TfrmArchive(TDataModules& modules, SettingsImage& settings, const DocKind& kind, int64_t uid,
                         QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TfrmArchive>()),
      session_(modules, settings, kind, ArchiveSessionNumber(settings)) {
  ui_->setupUi(this);
  setWindowTitle(QString::fromStdString(session_.Caption()));
  session_.Open(uid);
  // Printing and export of the list are not offered from the chooser.
  ui_->btnPrint->hide();
  ui_->btnExport->hide();
  const bool inbox = session_.InboxVisible();
  for (int id : {kDocumentsFolder, kInboxFolder}) {
    if (id == kInboxFolder && !inbox) continue;
    auto* frame = new TfmeArchive(session_.folder(id), modules, this);
    frames_[id] = frame;
    ui_->shtFolders->addTab(frame, id == kInboxFolder ? "Входящие" : "Документы");
    frame->ShowNotes(session_.notes());
    frame->SelectCurrent();
    connect(frame, &TfmeArchive::chosen, this, &QDialog::accept);
  }
  if (frames_[kInboxFolder])
    connect(frames_[kInboxFolder], &TfmeArchive::folderMoved, this,
            [this] { frames_[kDocumentsFolder]->Reload(); });
  ui_->shtFolders->setCurrentWidget(frames_[session_.start_folder()] ? frames_[session_.start_folder()]
                                                                     : frames_[kDocumentsFolder]);
  // A tab that becomes active forgets its pay states (payments may have changed).
  connect(ui_->shtFolders, &QTabWidget::currentChanged, this, [this](int) {
    if (TfmeArchive* f = ActiveFrame()) {
      f->folder().ClearPayCache();
      f->Reload();
    }
  });
  connect(ui_->btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmArchive::~TfrmArchive() {
  // The frames go before the folders they show.
  ui_->shtFolders->disconnect(this);
  for (TfmeArchive*& f : frames_) {
    delete f;
    f = nullptr;
  }
}

TfmeArchive* TfrmArchive::ActiveFrame() const {
  return qobject_cast<TfmeArchive*>(ui_->shtFolders->currentWidget());
}

void TfrmArchive::done(int code) {
  result_ = -1;
  if (code == QDialog::Accepted)
    if (TfmeArchive* f = ActiveFrame(); f && !f->folder().Empty()) result_ = f->folder().CurrentUid();
  session_.SaveFilters();
  QDialog::done(code);
}

int64_t TfrmArchive::Choose(TDataModules& modules, SettingsImage& settings, const DocKind& kind, int64_t uid,
                            QWidget* parent) {
  TfrmArchive window(modules, settings, kind, uid, parent);
  window.exec();
  return window.Result();
}

}  // namespace ks
