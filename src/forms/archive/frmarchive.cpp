/*
 * Builds and runs the archive dialog of one kind over an ArchiveSession. Each visible folder gets
 * a TfmeArchive tab, and optional "Оплаты" and "Товары" tabs show the documents of last_frame_,
 * the folder tab active last. Switching to a folder tab drops its pay cache and reloads it.
 * Switching to "Оплаты" or "Товары" points that tab at last_frame_. On close, done records the
 * active folder's current UID if accepted, then saves the session's filters and every frame's grid
 * layout; Choose wraps construction, exec and Result.
 */
#include "forms/archive/frmarchive.h"

#include <QTableView>

#include "base/clock.h"
#include "forms/archive/fmearchive.h"
#include "forms/archive/fmegoods.h"
#include "forms/archive/fmepayments.h"
#include "forms/archive/frmpayment.h"
#include "forms/widgets/guarded.h"
#include "forms/printing/frmokprint.h"
#include "printing/exportstart.h"
#include "printing/reportmodule.h"
#include "forms/widgets/cbtablemodel.h"
#include "ui_frmarchive.h"

namespace ks {

TfrmArchive::TfrmArchive(TDataModules& modules, SettingsImage& settings, const DocKind& kind, int64_t uid,
                         QWidget* parent, KindSettings* list_settings)
    : QDialog(parent),
      ui_(std::make_unique<Ui::TfrmArchive>()),
      modules_(modules),
      list_settings_(list_settings),
      settings_(settings),
      session_(modules, settings, kind, ArchiveSessionNumber(settings)) {
  ui_->setupUi(this);
  setWindowTitle(QString::fromStdString(session_.Caption()));
  // The session is opened on uid before any frame is built from its folders.
  session_.Open(uid);
  // Printing and export of the list need its settings; a chooser has none.
  // Export also needs an export procedure of the kind and the wizard.
  ui_->btnPrint->setVisible(list_settings_ != nullptr);
  ui_->btnExport->setVisible(list_settings_ != nullptr && ExportOffered(Reports(), kind.type));
  connect(ui_->btnPrint, &QPushButton::clicked, this, &TfrmArchive::PrintList);
  connect(ui_->btnExport, &QPushButton::clicked, this, [this] { RunGuarded([this] { ExportList(); }); });
  const bool inbox = session_.InboxVisible();
  // "Документы" is always created; "Входящие" only when the session shows it, otherwise its slot
  // in frames_ stays null. Each frame reads its layout before its tab is added, then gets the
  // session's notes and selects its folder's current row.
  for (int id : {kDocumentsFolder, kInboxFolder}) {
    if (id == kInboxFolder && !inbox) continue;
    auto* frame = new TfmeArchive(session_.folder(id), modules, this);
    frames_[id] = frame;
    frame->ReadLayout(settings_);
    ui_->shtFolders->addTab(frame, id == kInboxFolder ? "Входящие" : "Документы");
    frame->ShowNotes(session_.notes());
    frame->SelectCurrent();
    // A double click on a row accepts the dialog, so done takes that row's UID.
    connect(frame, &TfmeArchive::chosen, this, &QDialog::accept);
    connect(frame, &TfmeArchive::payRequested, this, [this] { RunGuarded([this] { PayCurrent(); }); });
  }
  // A document moved out of "Входящие" is shown by reloading "Документы".
  if (frames_[kInboxFolder])
    connect(frames_[kInboxFolder], &TfmeArchive::folderMoved, this,
            [this] { frames_[kDocumentsFolder]->Reload(); });
  // When the start folder has no frame (a hidden "Входящие"), "Документы" is shown.
  ui_->shtFolders->setCurrentWidget(frames_[session_.start_folder()] ? frames_[session_.start_folder()]
                                                                     : frames_[kDocumentsFolder]);
  // Set before the extra tabs exist, so "Оплаты" and "Товары" have a folder to show even when one
  // of them is the first tab chosen.
  last_frame_ = ActiveFrame();
  if (session_.PaymentsVisible()) {
    payments_ = new TfmePayments(modules, this);
    payments_->edit_payment = [this](const Payment& p) { return EditPayment(p); };
    ui_->shtFolders->addTab(payments_, "Оплаты");
  }
  if (session_.folder(kDocumentsFolder).archive_class().goods_tab) {
    goods_ = new TfmeGoods(modules, this);
    ui_->shtFolders->addTab(goods_, "Товары");
  }
  // A folder tab that becomes active forgets its pay states (payments may
  // have changed); "Оплаты" shows the documents of the folder last shown.
  connect(ui_->shtFolders, &QTabWidget::currentChanged, this, [this](int) {
    // Runs only for tab changes after construction, since the handler is connected after every tab
    // is added.
    if (TfmeArchive* f = ActiveFrame()) {
      last_frame_ = f;
      f->folder().ClearPayCache();
      f->Reload();
    } else if (payments_ && ui_->shtFolders->currentWidget() == payments_ && last_frame_) {
      // ShowFolder runs under RunGuarded, as the other commands here do; the folder's pay cache is
      // left alone on this path.
      RunGuarded([this] { payments_->ShowFolder(*last_frame_); });
    } else if (goods_ && ui_->shtFolders->currentWidget() == goods_ && last_frame_) {
      RunGuarded([this] { goods_->ShowFolder(*last_frame_); });
    }
  });
  connect(ui_->btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmArchive::~TfrmArchive() {
  // The frames go before the folders they show.
  ui_->shtFolders->disconnect(this);
  // The drop-downs of these tabs read a frame's model.
  delete payments_;
  payments_ = nullptr;
  delete goods_;
  goods_ = nullptr;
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
  // Filters and layouts are saved on OK and on cancel alike.
  session_.SaveFilters();
  for (const TfmeArchive* f : frames_)
    if (f) f->WriteLayout(settings_);
  QDialog::done(code);
}

std::unique_ptr<TArchivePrint> TfrmArchive::ListPrint() {
  TfmeArchive* f = ActiveFrame();
  // No active folder tab or no list settings gives nullptr, which PrintList and ExportList both
  // treat as nothing to do.
  if (!f || !list_settings_) return nullptr;
  return std::make_unique<TArchivePrint>(f->folder(), *list_settings_,
                                         modules_.main.dtbDocumentor.DataPath().string());
}

void TfrmArchive::PayCurrent() {
  TfmeArchive* f = ActiveFrame();
  if (!f || f->folder().Empty() || !session_.PaymentsVisible()) return;
  // A cancelled dialog changes nothing; after OK the pay cache is dropped and the frame reloaded,
  // so the row's pay state is read anew.
  if (!EditPayment(ProposedPayment(modules_, f->folder().CurrentUid(), Today()))) return;
  f->folder().ClearPayCache();
  f->Reload();
}

bool TfrmArchive::EditPayment(const Payment& payment) {
  // "Оплатить по" chooses among the paying kinds' documents, with none preselected.
  auto choose = [this](int type) -> int64_t {
    const DocKind* kind = kinds_->ByType(type);
    // A type with no registered kind gives -1.
    return kind ? Choose(modules_, settings_, *kind, 0, this) : -1;
  };
  TfrmPayment dialog(modules_, *kinds_, payment, choose, this);
  return dialog.exec() == QDialog::Accepted;
}

void TfrmArchive::ShowGoods() {
  if (goods_) ui_->shtFolders->setCurrentWidget(goods_);
}

void TfrmArchive::ShowPayments() {
  if (payments_) ui_->shtFolders->setCurrentWidget(payments_);
}

void TfrmArchive::PrintList() {
  if (std::unique_ptr<TArchivePrint> print = ListPrint()) TfrmOKPrint::Execute(*print, {}, this);
}

void TfrmArchive::ExportList() {
  std::unique_ptr<TArchivePrint> print = ListPrint();
  if (!print) return;
  // ActiveFrame is not null here, because ListPrint only returns an object when there is an active
  // frame; an empty folder passes 0 as the current document.
  ArchiveFolder& folder = ActiveFrame()->folder();
  StartExport(Reports(), {session_.kind().type, print.get(), folder.Empty() ? 0 : folder.CurrentUid()});
}

int64_t TfrmArchive::Choose(TDataModules& modules, SettingsImage& settings, const DocKind& kind, int64_t uid,
                            QWidget* parent, KindSettings* list_settings) {
  // Result is read after exec returns; done set it while the window still existed.
  TfrmArchive window(modules, settings, kind, uid, parent, list_settings);
  window.exec();
  return window.Result();
}

}  // namespace ks
