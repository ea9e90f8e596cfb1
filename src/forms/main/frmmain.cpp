/*
 * Builds and runs the main window: one tab per document kind beside the dictionaries tab, a row of
 * buttons and popup menus that act on the current tab. The constructor makes the tabs, reorders
 * and renames them from the stored order strings, and restores the stored active tabs. SaveOnClose
 * writes these back along with the window's place. Each document page change stores the index,
 * makes the tab's frame and recomputes the buttons, while a sheet's modifiedChanged signal drives
 * the tab's mark and the save button. Closing lets each modified document ask to save, then stores
 * the settings and runs the host's shutdown, and marks the close as done.
 */
#include "forms/main/frmmain.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>

#include "base/errors.h"
#include "base/keytext.h"
#include "base/settingkeys.h"
#include "base/userinterface.h"
#include "dictionaries/dictevents.h"
#include "forms/kinds/docviews.h"
#include "forms/main/frmabout.h"
#include "forms/main/frmprogramsetup.h"
#include "forms/main/frmrenamesheet.h"
#include "forms/printing/frmfontsetup.h"
#include "forms/printing/frmokprint.h"
#include "forms/widgets/guarded.h"
#include "forms/widgets/qtconv.h"
#include "frames/docframe.h"
#include "frames/frameregistry.h"
#include "shell/appstate.h"
#include "shell/helpmap.h"
#include "shell/sheetorder.h"
#include "shell/windowplacement.h"
#include "storage/cbdataset.h"
#include "storage/datamodules.h"
#include "ui_frmmain.h"

namespace ks {
using namespace keys;

namespace {

// The design size passed to ReadWindowPlacement along with the stored settings and the screen's
// free area.
constexpr int kDesignWidth = 1280;  // the tabs fit
constexpr int kDesignHeight = 800;
constexpr int kDictionariesHelp = 100100;
// The widget property that holds a tab's own caption; a tab falls back to it whenever its stored
// or entered caption is empty.
constexpr const char* kOwnCaption = "ksOwnCaption";
constexpr const char* kModifiedHint = "Документ изменен";

// The mark of a tab whose document has unsaved changes: a filled dot in
// the highlight colour.
QIcon ModifiedMark(const QPalette& palette) {
  // A 12 by 12 transparent pixmap holding an 8 by 8 dot inset by 2, so the dot is centred.
  QPixmap pixmap(12, 12);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette.color(QPalette::Highlight));
  painter.drawEllipse(QRectF(2, 2, 8, 8));
  return QIcon(pixmap);
}

}  // namespace

TfrmMain::TfrmMain(const KindRegistry& kinds, MainWindowHost host, QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::TfrmMain>()), kinds_(kinds), host_(std::move(host)) {
  ui_->setupUi(this);
  setObjectName("frmMain");
  ui_->btnApply->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  ui_->btnApply->setEnabled(false);

  RestorePlacement();
  UpdateTitle();

  // Each page's design caption is kept before the order code may replace the tab texts, so that an
  // empty caption can restore it later.
  for (int i = 0; i < ui_->pgcDict->count(); ++i)
    ui_->pgcDict->widget(i)->setProperty(kOwnCaption, ui_->pgcDict->tabText(i));
  // The dictionaries tab is still at index 0 here, because CreateDocumentSheets appends the kind
  // tabs only on the next line.
  ui_->shtDict->setProperty(kOwnCaption, ui_->pgcDocuments->tabText(0));
  CreateDocumentSheets();
  ApplyDocSheetOrder();
  ApplyDictSheetOrder();
  // BuildMenus must come before the first UpdateDocumentButtons, which enables mitSetupDoc_ and
  // mitSetupFont_.
  BuildMenus();

  // These handlers are connected only after the tabs are built and moved, so the moves neither
  // overwrite the stored active indices nor make frames.
  connect(ui_->pgcDocuments, &QTabWidget::currentChanged, this, &TfrmMain::OnDocumentPageChanged);
  connect(ui_->pgcDict, &QTabWidget::currentChanged, this, &TfrmMain::OnDictionaryPageChanged);
  connect(ui_->btnExit, &QPushButton::clicked, this, &QWidget::close);
  connect(ui_->btnOKPrint, &QPushButton::clicked, this, [this] {
    if (ui_->pgcDocuments->currentWidget() == ui_->shtDict)
      emit dictionaryPrintRequested();
    else
      RunGuarded([this] { PrintDocument(); });
  });
  // Apply and archive do nothing when the current tab has no frame: the dictionaries tab, or a
  // document tab whose frame was not made.
  connect(ui_->btnApply, &QToolButton::clicked, this, [this] {
    if (TfmeDoc* frame = CurrentFrame()) RunGuarded([frame] { frame->SaveCommand(); });
  });
  connect(ui_->btnArchive, &QPushButton::clicked, this, [this] {
    if (TfmeDoc* frame = CurrentFrame()) RunGuarded([frame] { frame->OpenArchive(); });
  });
  connect(ui_->btnAssignDoc, &QPushButton::clicked, this, [this] { RunGuarded([this] { ShowFillMenu(); }); });
  for (QTabWidget* tabs : {ui_->pgcDocuments, ui_->pgcDict}) {
    tabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tabs->tabBar(), &QWidget::customContextMenuRequested, this,
            [this, tabs](const QPoint& p) { ShowSheetCaptionMenu(tabs, tabs->tabBar()->mapToGlobal(p)); });
  }

  // A negative stored index, or one past the tab count (e.g. 7 with 5 tabs), falls back to the
  // first tab.
  const int doc = static_cast<int>(Get(kDefDocSheet));
  ui_->pgcDocuments->setCurrentIndex(doc >= 0 && doc < ui_->pgcDocuments->count() ? doc : 0);
  const int dict = static_cast<int>(Get(kDefDictSheet));
  ui_->pgcDict->setCurrentIndex(dict >= 0 && dict < ui_->pgcDict->count() ? dict : 0);
  // This is called directly because setCurrentIndex emits currentChanged only on a real change.
  // When the stored index is already current (e.g. 0), no frame would be made and the buttons
  // would keep their design state.
  OnDocumentPageChanged(ui_->pgcDocuments->currentIndex());
}

TfrmMain::~TfrmMain() {
  // The listener captures this, so it is removed before the window goes away.
  if (first_steps_listener_) DictionaryEvents().Remove(first_steps_listener_);
  // The frames go while the window can still take their last events.
  for (int i = 0; i < ui_->pgcDocuments->count(); ++i)
    if (auto* sheet = qobject_cast<TDocSheet*>(ui_->pgcDocuments->widget(i))) {
      // Disconnecting first keeps any modifiedChanged sent while the frame is freed from reaching
      // MarkModified.
      sheet->disconnect(this);
      sheet->FreeFrame();
    }
}

QTabWidget* TfrmMain::DocumentTabs() const { return ui_->pgcDocuments; }
QTabWidget* TfrmMain::DictionaryTabs() const { return ui_->pgcDict; }

// Searches the document tabs in order; the cast skips the dictionaries tab, and the first sheet of
// that type wins.
TDocSheet* TfrmMain::SheetOfKind(int type) const {
  for (int i = 0; i < ui_->pgcDocuments->count(); ++i)
    if (auto* sheet = qobject_cast<TDocSheet*>(ui_->pgcDocuments->widget(i)))
      if (sheet->kind().type == type) return sheet;
  return nullptr;
}

void TfrmMain::CreateDocumentSheets() {
  for (const DocKind& kind : kinds_.kinds()) {
    auto* sheet = new TDocSheet(kind, host_.documents, ui_->pgcDocuments);
    // The sheet, not an index, is captured, because tabs move and MarkModified looks up the
    // sheet's current index.
    connect(sheet, &TDocSheet::modifiedChanged, this, [this, sheet](bool on) { MarkModified(sheet, on); });
    sheet->setProperty(kOwnCaption, Q(kind.short_caption));
    ui_->pgcDocuments->addTab(sheet, Q(kind.short_caption));
  }
}

QString TfrmMain::OwnCaption(QWidget* page) const { return page->property(kOwnCaption).toString(); }

void TfrmMain::ApplyDocSheetOrder() {
  // Tabs in design order: the dictionaries tab (key 0), then the kinds.
  QTabWidget* tabs = ui_->pgcDocuments;
  std::vector<QWidget*> pages;
  std::vector<std::string> keys;
  for (int i = 0; i < tabs->count(); ++i) {
    QWidget* page = tabs->widget(i);
    pages.push_back(page);
    auto* sheet = qobject_cast<TDocSheet*>(page);
    keys.push_back(sheet ? std::to_string(sheet->kind().type) : "0");
  }
  // Without a stored string the dictionaries tab goes last.
  std::vector<std::string> captions;
  // ApplySheetOrder returns, for each position, the index of the page to place there. It also
  // fills captions by page index with a stored caption or an empty string.
  const std::vector<int> order = ApplySheetOrder(keys, Get(kDocSheetOrder), &captions);
  // Pages are moved to positions 0, 1, 2 in turn, so positions already set stay put; indexOf is
  // needed because each move shifts the others. E.g. pages D,A,B with order 1,2,0: A goes to 0
  // (A,D,B), then B goes to 1 (A,B,D).
  for (int pos = 0; pos < static_cast<int>(order.size()); ++pos) {
    QWidget* page = pages[order[pos]];
    tabs->tabBar()->moveTab(tabs->indexOf(page), pos);
    const std::string& caption = captions[order[pos]];
    tabs->setTabText(pos, caption.empty() ? OwnCaption(page) : Q(caption));
  }
}

void TfrmMain::ApplyDictSheetOrder() {
  QTabWidget* tabs = ui_->pgcDict;
  std::vector<QWidget*> pages;
  std::vector<std::string> keys;
  for (int i = 0; i < tabs->count(); ++i) {
    pages.push_back(tabs->widget(i));
    keys.push_back(tabs->widget(i)->objectName().toStdString());
  }
  std::vector<std::string> captions;
  // The same as for the document tabs, but keyed by each dictionary page's object name.
  const std::vector<int> order = ApplySheetOrder(keys, Get(kDictSheetOrder), &captions);
  for (int pos = 0; pos < static_cast<int>(order.size()); ++pos) {
    QWidget* page = pages[order[pos]];
    tabs->tabBar()->moveTab(tabs->indexOf(page), pos);
    const std::string& caption = captions[order[pos]];
    tabs->setTabText(pos, caption.empty() ? OwnCaption(page) : Q(caption));
  }
}

// Each tab contributes its key ("0" for the dictionaries tab, otherwise the kind type) and its
// current text, in the present sequence, so renamed captions are stored with the order.
std::string TfrmMain::DocSheetOrder() const {
  std::vector<SheetOrderItem> items;
  for (int i = 0; i < ui_->pgcDocuments->count(); ++i) {
    auto* sheet = qobject_cast<TDocSheet*>(ui_->pgcDocuments->widget(i));
    items.push_back(
        {sheet ? std::to_string(sheet->kind().type) : "0", ui_->pgcDocuments->tabText(i).toStdString()});
  }
  return FormatSheetOrder(items);
}

std::string TfrmMain::DictSheetOrder() const {
  std::vector<SheetOrderItem> items;
  for (int i = 0; i < ui_->pgcDict->count(); ++i)
    items.push_back(
        {ui_->pgcDict->widget(i)->objectName().toStdString(), ui_->pgcDict->tabText(i).toStdString()});
  return FormatSheetOrder(items);
}

void TfrmMain::RestorePlacement() {
  QScreen* screen = this->screen();
  const QRect avail = screen->availableGeometry();
  // The minimum size scales with the logical DPI over 96: at 120 DPI the factor is 1.25, giving
  // 800 by 525.
  const qreal scale = screen->logicalDotsPerInch() / 96.0;
  setMinimumSize(static_cast<int>(640 * scale), static_cast<int>(420 * scale));
  // Right and bottom are left plus width and top plus height, one past the last pixel;
  // SavePlacement stores the same form.
  const ScreenRect s{avail.left(), avail.top(), avail.left() + avail.width(), avail.top() + avail.height()};
  const WindowPlacement p = ReadWindowPlacement(Settings(), s, kDesignWidth, kDesignHeight);
  setGeometry(p.rect.left, p.rect.top, p.rect.width(), p.rect.height());
  // The maximized state is set after the geometry, so the rect remains the normal geometry that
  // SavePlacement reads back.
  if (p.maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmMain::SavePlacement() {
  // normalGeometry rather than geometry, so a maximized window stores the size it returns to.
  const QRect g = normalGeometry();
  WriteWindowPlacement(Settings(), screen()->availableGeometry().width(),
                       {isMaximized(), {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()}});
}

void TfrmMain::BuildMenus() {
  // The menus are children of the window; mitSetupDoc_ and mitSetupFont_ are kept so that
  // UpdateDocumentButtons can enable them per tab.
  pumSetup_ = new QMenu(this);
  pumSetup_->setObjectName("pumSetup");
  mitSetupDoc_ = pumSetup_->addAction(QStringLiteral("... документа"));
  mitSetupDoc_->setObjectName("mitSetupDoc");
  connect(mitSetupDoc_, &QAction::triggered, this, [this] { RunGuarded([this] { SetUpDocument(); }); });
  mitSetupFont_ = pumSetup_->addAction(QStringLiteral("... шрифта"));
  mitSetupFont_->setObjectName("mitSetupFont");
  connect(mitSetupFont_, &QAction::triggered, this, [this] { RunGuarded([this] { SetUpFont(); }); });
  QAction* mitSetupProgram = pumSetup_->addAction(QStringLiteral("... программы"));
  mitSetupProgram->setObjectName("mitSetupProgram");
  connect(mitSetupProgram, &QAction::triggered, this, [this] {
    // Runs modally outside RunGuarded, with the host's reopen hook for a changed database folder.
    TfrmProgramSetup dialog(App().program_folder, host_.reopen_database, this);
    dialog.exec();
  });
  connect(ui_->btnSetup, &QPushButton::clicked, this,
          [this] { pumSetup_->popup(ui_->btnSetup->mapToGlobal(QPoint(0, ui_->btnSetup->height()))); });

  pumHelp_ = new QMenu(this);
  pumHelp_->setObjectName("pumHelp");
  QAction* mitHelp = pumHelp_->addAction(QStringLiteral("Помощь"));
  mitHelp->setObjectName("mitHelp");
  mitHelp->setShortcut(QKeySequence::HelpContents);
  // Also added to the window itself, so its help shortcut works while the menu is closed.
  addAction(mitHelp);
  connect(mitHelp, &QAction::triggered, this, &TfrmMain::ShowHelp);
  QAction* mitAbout = pumHelp_->addAction(QStringLiteral("О программе"));
  mitAbout->setObjectName("mitAbout");
  connect(mitAbout, &QAction::triggered, this, [this] {
    TfrmAbout about(false, this);
    about.exec();
  });
  connect(ui_->btnHelp, &QToolButton::clicked, this,
          [this] { pumHelp_->popup(ui_->btnHelp->mapToGlobal(QPoint(0, ui_->btnHelp->height()))); });

  pumService_ = new QMenu(this);
  pumService_->setObjectName("pumService");
  // Other parts fill this menu through ServiceMenu(); while it is empty the button shows nothing.
  connect(ui_->btnService, &QToolButton::clicked, this, [this] {
    if (!pumService_->isEmpty())
      pumService_->popup(ui_->btnService->mapToGlobal(QPoint(0, ui_->btnService->height())));
  });
}

QWidget* TfrmMain::DictionarySheet(const QString& name) const {
  // findChild searches recursively, so any widget of that object name under the dictionaries tab
  // widget can be returned.
  return ui_->pgcDict->findChild<QWidget*>(name);
}

void TfrmMain::ShowHelp() {
  auto* sheet = qobject_cast<TDocSheet*>(ui_->pgcDocuments->currentWidget());
  const int context = sheet ? 100100 : kDictionariesHelp;
  // A configured help command takes precedence: it is started detached with the help-file setting
  // split into arguments, and the context is not passed to it.
  const std::string command = Get(kHelpCmd);
  if (!command.empty()) {
    QProcess::startDetached(Q(command), QProcess::splitCommand(Q(Get(kHelpFile))));
    return;
  }
  const std::filesystem::path index = HelpIndex(App().help_folder);
  std::error_code ec;
  // The error_code overload does not throw: a missing folder, a missing index file, or an error
  // all lead to the "not installed" message.
  if (App().help_folder.empty() || !std::filesystem::is_regular_file(index, ec)) {
    UI().Show("Справка не установлена.", MessageKind::Information);
    return;
  }
  QUrl url = QUrl::fromLocalFile(Q(index.string()));
  // The context's page goes into the fragment of the local index URL.
  url.setFragment(Q(HelpPageFor(context)));
  if (!QDesktopServices::openUrl(url))
    UI().Show("Не удалось открыть справку: нет программы для просмотра веб-страниц.",
              MessageKind::Information);
}

void TfrmMain::OnDocumentPageChanged(int index) {
  Set(kDefDocSheet, index);
  // Only document tabs make a frame, and the buttons are updated even when that fails.
  if (auto* sheet = qobject_cast<TDocSheet*>(ui_->pgcDocuments->widget(index)))
    RunGuarded([sheet] { sheet->EnsureFrame(); });
  UpdateDocumentButtons();
}

void TfrmMain::UpdateDocumentButtons() {
  auto* sheet = qobject_cast<TDocSheet*>(ui_->pgcDocuments->currentWidget());
  TfmeDoc* frame = sheet ? sheet->frame() : nullptr;
  // The dictionaries tab keeps only "ОК и печать" (and the program setup).
  ui_->btnArchive->setEnabled(frame && frame->ArchiveAvailable());
  // Print is enabled on the dictionaries tab (no sheet), and on a document tab only once its frame
  // exists.
  ui_->btnOKPrint->setEnabled(!sheet || frame);
  ui_->btnSetup->setEnabled(true);
  // A non-null frame implies a non-null sheet, so the sheet is dereferenced only for a document
  // tab.
  ui_->btnAssignDoc->setEnabled(frame && sheet->kind().accepts_fill);
  ui_->btnApply->setEnabled(frame && frame->Modified());
  const DocView* view = sheet ? sheet->viewClass() : nullptr;
  mitSetupDoc_->setEnabled(frame && view && view->setup);
  mitSetupFont_->setEnabled(frame != nullptr);
}

void TfrmMain::MarkModified(TDocSheet* sheet, bool modified) {
  const int index = ui_->pgcDocuments->indexOf(sheet);
  // indexOf returns -1 for a sheet that is no longer in the tab widget; that case is ignored.
  if (index < 0) return;
  ui_->pgcDocuments->setTabIcon(index, modified ? ModifiedMark(palette()) : QIcon());
  ui_->pgcDocuments->setTabToolTip(index, modified ? QString::fromUtf8(kModifiedHint) : QString());
  // The save button follows only the current tab; other tabs just get the mark.
  if (ui_->pgcDocuments->currentWidget() == sheet) ui_->btnApply->setEnabled(modified);
}

TfmeDoc* TfrmMain::CurrentFrame() const {
  auto* sheet = qobject_cast<TDocSheet*>(ui_->pgcDocuments->currentWidget());
  return sheet ? sheet->frame() : nullptr;
}

void TfrmMain::PrintDocument() {
  TfmeDoc* frame = CurrentFrame();
  if (!frame) return;
  frame->PreparePrint();
  TfrmOKPrint::Execute(frame->Document(), {}, this);
}

void TfrmMain::SetUpDocument() {
  auto* sheet = qobject_cast<TDocSheet*>(ui_->pgcDocuments->currentWidget());
  const DocView* view = sheet ? sheet->viewClass() : nullptr;
  // Nothing happens unless the current tab has a frame and its view class has a setup hook, the
  // same test that enables the menu item.
  if (sheet && sheet->frame() && view && view->setup) view->setup(*sheet->frame(), this);
}

void TfrmMain::SetUpFont() {
  TfmeDoc* frame = CurrentFrame();
  if (!frame) return;
  IKSDocument& document = frame->Document();
  // The dialog edits copies; the document changes only when it returns true.
  std::string name = document.GetFontName();
  int size = document.GetFontSize();
  if (!TfrmFontSetup::Execute(name, size, this)) return;
  document.SetFontName(name);
  document.SetFontSize(size);
}

void TfrmMain::ShowFillMenu() {
  TfmeDoc* frame = CurrentFrame();
  if (!frame || !host_.documents.frames) return;
  QMenu menu(this);
  menu.setObjectName("pumAssignDoc");
  for (const FillMenuEntry& entry : FillFromMenu(kinds_, *host_.documents.frames, frame->Kind().type,
                                                 App().docxls_enabled, frame->ArchiveAvailable())) {
    QAction* action = menu.addAction(Q(entry.caption));
    // The price-list panel and the Excel fill come with their kinds.
    action->setEnabled(entry.enabled && entry.source == FillMenuEntry::Source::Kind);
    // type is copied per entry. The actions can fire only during the modal exec below, while this
    // call and frame are still current.
    const int type = entry.type;
    connect(action, &QAction::triggered, this,
            [frame, type] { RunGuarded([&] { frame->FillFromDocument(type); }); });
  }
  menu.exec(ui_->btnAssignDoc->mapToGlobal(QPoint(0, ui_->btnAssignDoc->height())));
}

void TfrmMain::ConcludeDocuments() {
  // Tabs are visited in display order. A throw from ConfirmSave ends the loop and leaves the later
  // tabs unasked.
  for (int i = 0; i < ui_->pgcDocuments->count(); ++i) {
    auto* sheet = qobject_cast<TDocSheet*>(ui_->pgcDocuments->widget(i));
    if (!sheet || !sheet->Modified()) continue;
    // The tab is made current so the user sees which document asks; this also runs the page-change
    // handler.
    ui_->pgcDocuments->setCurrentWidget(sheet);
    sheet->frame()->ConfirmSave();
  }
}

void TfrmMain::FreeDocumentFrames() {
  for (int i = 0; i < ui_->pgcDocuments->count(); ++i)
    if (auto* sheet = qobject_cast<TDocSheet*>(ui_->pgcDocuments->widget(i))) sheet->FreeFrame();
  UpdateDocumentButtons();
}

bool TfrmMain::OpenDocumentById(int64_t uid) {
  // Returns false when the document host is not ready or has no DOC table.
  if (!host_.documents.Ready()) return false;
  TCBDataSet* doc = host_.documents.context().modules.find.FindTable("DOC");
  if (!doc) return false;
  // Refresh lets a row stored since the table was read be found.
  if (!doc->Active()) doc->Open();
  doc->Refresh();
  doc->SetIndexName("IPRIMARY");
  // The UID is looked up as text in the primary index. A missing row throws kDocumentNotFound,
  // whereas a kind with no tab returns false.
  if (!doc->FindKey(Str(static_cast<double>(uid), 10))) throw Exception(kDocumentNotFound);
  TDocSheet* sheet = SheetOfKind(static_cast<int>(doc->FieldByName("FTYPE").AsInteger()));
  if (!sheet) return false;
  if (sheet->frame()) {
    // The tab is made current before ConfirmSave so the user sees the document that asks; a throw
    // there stops before the new document is opened.
    ui_->pgcDocuments->setCurrentWidget(sheet);
    sheet->frame()->ConfirmSave();
    sheet->frame()->OpenDocument(uid);
    return true;
  }
  // When no frame could be made, false is returned and the tab is not made current.
  if (!sheet->EnsureFrame(false)) return false;
  try {
    sheet->frame()->OpenDocument(uid);
  } catch (...) {
    // The new frame shows the tab's first document instead.
    RunGuarded([sheet] { sheet->frame()->OpenInitial(); });
    // The original error is rethrown after the fallback, and the tab stays where it was.
    throw;
  }
  ui_->pgcDocuments->setCurrentWidget(sheet);
  return true;
}

void TfrmMain::OnDictionaryPageChanged(int index) { Set(kDefDictSheet, index); }

void TfrmMain::ShowFirstSteps() {
  ui_->pgcDocuments->setCurrentWidget(ui_->shtDict);
  ui_->pgcDict->setCurrentWidget(ui_->shtFirm);
  ui_->lblFirstSteps->show();
  // Insert works at once: the firms' grid has the focus.
  if (auto* grid = ui_->shtFirm->findChild<QAbstractItemView*>()) grid->setFocus();
  // The hint goes once the first firm is stored.
  if (!first_steps_listener_)
    first_steps_listener_ = DictionaryEvents().Add([this](std::string_view table) {
      // Queued, so the hide runs from the event loop after the dictionary event has been handled.
      if (table == "FIRM")
        QMetaObject::invokeMethod(ui_->lblFirstSteps, &QWidget::hide, Qt::QueuedConnection);
    });
}

void TfrmMain::UpdateTitle() {
  QString title = Q(App().title);
  // The title, then " [user]" when someone is logged in, then " — " and the data folder with
  // native separators.
  if (!App().logged_user.empty()) title += " [" + Q(App().logged_user) + "]";
  // Which data is open: several folders may be in use on one computer.
  title += QStringLiteral(" — ") + QDir::toNativeSeparators(Q(App().DatabaseFolder().string()));
  setWindowTitle(title);
}

void TfrmMain::RefreshCurrentPage() {
  UpdateTitle();
  // Rerunning the handler stores the index, makes the current tab's frame if it is missing and
  // recomputes the buttons.
  OnDocumentPageChanged(ui_->pgcDocuments->currentIndex());
}

void TfrmMain::ShowSheetCaptionMenu(QTabWidget* tabs, const QPoint& global_pos) {
  QMenu menu(this);
  menu.setObjectName("pumSheetCaption");
  QAction* rename = menu.addAction(QStringLiteral("Переименовать"));
  rename->setObjectName("mitRenameCaption");
  menu.addSeparator();
  for (int i = 0; i < tabs->count(); ++i) {
    QAction* a = menu.addAction(tabs->tabText(i));
    // The tab widget is the connection's context, so these actions go with it.
    connect(a, &QAction::triggered, tabs, [tabs, i] { tabs->setCurrentIndex(i); });
  }
  connect(rename, &QAction::triggered, this, [this, tabs] {
    // The rename acts on the current tab, which may not be the tab that was right-clicked.
    const int i = tabs->currentIndex();
    if (auto caption = TfrmRenameSheet::Ask(tabs->tabText(i), this))
      tabs->setTabText(i, caption->isEmpty() ? OwnCaption(tabs->widget(i)) : *caption);
  });
  menu.exec(global_pos);
}

void TfrmMain::SaveOnClose() {
  // The order strings carry the current captions, so renamed tabs keep their names on the next
  // start.
  Set(kDocSheetOrder, DocSheetOrder());
  Set(kDictSheetOrder, DictSheetOrder());
  Set(kDefDocSheet, ui_->pgcDocuments->currentIndex());
  Set(kDefDictSheet, ui_->pgcDict->currentIndex());
  Set(kDefExcelBook, Get(kDefExcelBook));
  Set(kDefFirmRequest, Get(kDefFirmRequest));
  Set(kDefUpdateFirmRep, Get(kDefUpdateFirmRep));
  SavePlacement();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // After a completed close, later close events are accepted without concluding or saving again.
  if (!closing_done_) {
    // A document whose save failed keeps the window open with its changes.
    try {
      ConcludeDocuments();
    } catch (...) {
      // Any exception, including the one thrown for "Отмена", goes to ReportFailure, and the
      // window stays open.
      ReportFailure(std::current_exception());
      event->ignore();
      return;
    }
    try {
      SaveOnClose();
      if (host_.shutdown) host_.shutdown();
    } catch (const EAbort&) {
      // EAbort from saving or the shutdown hook cancels the close without a report; other errors
      // are reported, but the window still closes.
      event->ignore();
      return;
    } catch (...) {
      ReportFailure(std::current_exception());
    }
    // Set even after a reported error, so the steps are not retried.
    closing_done_ = true;
  }
  event->accept();
}

}  // namespace ks
