#include "forms/main/frmmain.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>

#include "base/errors.h"
#include "base/settingkeys.h"
#include "base/userinterface.h"
#include "forms/main/frmabout.h"
#include "forms/main/frmprogramsetup.h"
#include "forms/main/frmrenamesheet.h"
#include "shell/appstate.h"
#include "shell/helpmap.h"
#include "shell/sheetorder.h"
#include "shell/windowplacement.h"
#include "ui_frmmain.h"
#include "forms/widgets/guarded.h"
#include "forms/widgets/qtconv.h"

namespace ks {
using namespace keys;

namespace {


constexpr int kDesignWidth = 900;
constexpr int kDesignHeight = 640;
constexpr int kDictionariesHelp = 100100;
constexpr const char* kOwnCaption = "ksOwnCaption";

}  // namespace

TDocSheet::TDocSheet(const DocKind& kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  setObjectName(Q("sht" + kind.settings_key));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(Q(kind.full_caption), this);
  title->setAlignment(Qt::AlignCenter);
  QFont f = title->font();
  f.setPointSizeF(f.pointSizeF() * 1.5);
  title->setFont(f);
  layout->addWidget(title);
}

TfrmMain::TfrmMain(const KindRegistry& kinds, MainWindowHost host, QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::TfrmMain>()), kinds_(kinds), host_(std::move(host)) {
  ui_->setupUi(this);
  setObjectName("frmMain");
  ui_->btnApply->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  ui_->btnApply->setEnabled(false);

  RestorePlacement();
  QString title = Q(App().title);
  if (!App().logged_user.empty()) title += " [" + Q(App().logged_user) + "]";
  setWindowTitle(title);

  for (int i = 0; i < ui_->pgcDict->count(); ++i)
    ui_->pgcDict->widget(i)->setProperty(kOwnCaption, ui_->pgcDict->tabText(i));
  ui_->shtDict->setProperty(kOwnCaption, ui_->pgcDocuments->tabText(0));
  CreateDocumentSheets();
  ApplyDocSheetOrder();
  ApplyDictSheetOrder();
  BuildMenus();

  connect(ui_->pgcDocuments, &QTabWidget::currentChanged, this, &TfrmMain::OnDocumentPageChanged);
  connect(ui_->pgcDict, &QTabWidget::currentChanged, this, &TfrmMain::OnDictionaryPageChanged);
  connect(ui_->btnExit, &QPushButton::clicked, this, &QWidget::close);
  connect(ui_->btnOKPrint, &QPushButton::clicked, this, [this] {
    if (ui_->pgcDocuments->currentWidget() == ui_->shtDict) emit dictionaryPrintRequested();
  });
  for (QTabWidget* tabs : {ui_->pgcDocuments, ui_->pgcDict}) {
    tabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tabs->tabBar(), &QWidget::customContextMenuRequested, this,
            [this, tabs](const QPoint& p) { ShowSheetCaptionMenu(tabs, tabs->tabBar()->mapToGlobal(p)); });
  }

  const int doc = static_cast<int>(Get(kDefDocSheet));
  ui_->pgcDocuments->setCurrentIndex(doc >= 0 && doc < ui_->pgcDocuments->count() ? doc : 0);
  const int dict = static_cast<int>(Get(kDefDictSheet));
  ui_->pgcDict->setCurrentIndex(dict >= 0 && dict < ui_->pgcDict->count() ? dict : 0);
  OnDocumentPageChanged(ui_->pgcDocuments->currentIndex());
}

TfrmMain::~TfrmMain() = default;

QTabWidget* TfrmMain::documentTabs() const { return ui_->pgcDocuments; }
QTabWidget* TfrmMain::dictionaryTabs() const { return ui_->pgcDict; }

TDocSheet* TfrmMain::SheetOfKind(int type) const {
  for (int i = 0; i < ui_->pgcDocuments->count(); ++i)
    if (auto* sheet = qobject_cast<TDocSheet*>(ui_->pgcDocuments->widget(i)))
      if (sheet->kind().type == type) return sheet;
  return nullptr;
}

void TfrmMain::CreateDocumentSheets() {
  for (const DocKind& kind : kinds_.kinds()) {
    auto* sheet = new TDocSheet(kind, ui_->pgcDocuments);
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
  const std::vector<int> order = ApplySheetOrder(keys, Get(kDocSheetOrder), &captions);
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
  const std::vector<int> order = ApplySheetOrder(keys, Get(kDictSheetOrder), &captions);
  for (int pos = 0; pos < static_cast<int>(order.size()); ++pos) {
    QWidget* page = pages[order[pos]];
    tabs->tabBar()->moveTab(tabs->indexOf(page), pos);
    const std::string& caption = captions[order[pos]];
    tabs->setTabText(pos, caption.empty() ? OwnCaption(page) : Q(caption));
  }
}

std::string TfrmMain::DocSheetOrder() const {
  std::vector<SheetOrderItem> items;
  for (int i = 0; i < ui_->pgcDocuments->count(); ++i) {
    auto* sheet = qobject_cast<TDocSheet*>(ui_->pgcDocuments->widget(i));
    items.push_back({sheet ? std::to_string(sheet->kind().type) : "0",
                     ui_->pgcDocuments->tabText(i).toStdString()});
  }
  return FormatSheetOrder(items);
}

std::string TfrmMain::DictSheetOrder() const {
  std::vector<SheetOrderItem> items;
  for (int i = 0; i < ui_->pgcDict->count(); ++i)
    items.push_back({ui_->pgcDict->widget(i)->objectName().toStdString(),
                     ui_->pgcDict->tabText(i).toStdString()});
  return FormatSheetOrder(items);
}

void TfrmMain::RestorePlacement() {
  QScreen* screen = this->screen();
  const QRect avail = screen->availableGeometry();
  const qreal scale = screen->logicalDotsPerInch() / 96.0;
  setMinimumSize(static_cast<int>(640 * scale), static_cast<int>(420 * scale));
  const ScreenRect s{avail.left(), avail.top(), avail.left() + avail.width(), avail.top() + avail.height()};
  const WindowPlacement p = ReadWindowPlacement(Settings(), s, kDesignWidth, kDesignHeight);
  setGeometry(p.rect.left, p.rect.top, p.rect.width(), p.rect.height());
  if (p.maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmMain::SavePlacement() {
  const QRect g = normalGeometry();
  WriteWindowPlacement(Settings(), screen()->availableGeometry().width(),
                       {isMaximized(), {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()}});
}

void TfrmMain::BuildMenus() {
  pumSetup_ = new QMenu(this);
  pumSetup_->setObjectName("pumSetup");
  QAction* mitSetupDoc = pumSetup_->addAction(QStringLiteral("... документа"));
  mitSetupDoc->setObjectName("mitSetupDoc");
  mitSetupDoc->setEnabled(false);  // no kind offers its own setup dialog yet
  QAction* mitSetupProgram = pumSetup_->addAction(QStringLiteral("... программы"));
  mitSetupProgram->setObjectName("mitSetupProgram");
  connect(mitSetupProgram, &QAction::triggered, this, [this] {
    TfrmProgramSetup dialog(App().program_folder, host_.reopen_database, this);
    dialog.exec();
  });
  connect(ui_->btnSetup, &QPushButton::clicked, this, [this] {
    pumSetup_->popup(ui_->btnSetup->mapToGlobal(QPoint(0, ui_->btnSetup->height())));
  });

  pumHelp_ = new QMenu(this);
  pumHelp_->setObjectName("pumHelp");
  QAction* mitHelp = pumHelp_->addAction(QStringLiteral("Помощь"));
  mitHelp->setObjectName("mitHelp");
  mitHelp->setShortcut(QKeySequence::HelpContents);
  addAction(mitHelp);
  connect(mitHelp, &QAction::triggered, this, &TfrmMain::ShowHelp);
  QAction* mitAbout = pumHelp_->addAction(QStringLiteral("О программе"));
  mitAbout->setObjectName("mitAbout");
  connect(mitAbout, &QAction::triggered, this, [this] {
    TfrmAbout about(false, this);
    about.exec();
  });
  connect(ui_->btnHelp, &QToolButton::clicked, this, [this] {
    pumHelp_->popup(ui_->btnHelp->mapToGlobal(QPoint(0, ui_->btnHelp->height())));
  });

  pumService_ = new QMenu(this);
  pumService_->setObjectName("pumService");
  connect(ui_->btnService, &QToolButton::clicked, this, [this] {
    if (!pumService_->isEmpty())
      pumService_->popup(ui_->btnService->mapToGlobal(QPoint(0, ui_->btnService->height())));
  });
}

QWidget* TfrmMain::dictionarySheet(const QString& name) const {
  return ui_->pgcDict->findChild<QWidget*>(name);
}

void TfrmMain::ShowHelp() {
  auto* sheet = qobject_cast<TDocSheet*>(ui_->pgcDocuments->currentWidget());
  const int context = sheet ? 100100 : kDictionariesHelp;
  const std::string command = Get(kHelpCmd);
  if (!command.empty()) {
    QProcess::startDetached(Q(command), QProcess::splitCommand(Q(Get(kHelpFile))));
    return;
  }
  const std::filesystem::path index = HelpIndex(App().help_folder);
  std::error_code ec;
  if (App().help_folder.empty() || !std::filesystem::is_regular_file(index, ec)) {
    UI().Show("Справка не установлена.", MessageKind::Information);
    return;
  }
  QUrl url = QUrl::fromLocalFile(Q(index.string()));
  url.setFragment(Q(HelpPageFor(context)));
  if (!QDesktopServices::openUrl(url))
    UI().Show("Не удалось открыть справку: нет программы для просмотра веб-страниц.", MessageKind::Information);
}

void TfrmMain::OnDocumentPageChanged(int index) {
  Set(kDefDocSheet, index);
  const bool document = qobject_cast<TDocSheet*>(ui_->pgcDocuments->widget(index)) != nullptr;
  ui_->btnArchive->setEnabled(false);   // the archive arrives with the document kinds
  ui_->btnSetup->setEnabled(true);
  ui_->btnAssignDoc->setEnabled(false);
  ui_->btnOKPrint->setEnabled(!document);
}

void TfrmMain::OnDictionaryPageChanged(int index) { Set(kDefDictSheet, index); }

void TfrmMain::RefreshCurrentPage() { OnDocumentPageChanged(ui_->pgcDocuments->currentIndex()); }

void TfrmMain::ShowSheetCaptionMenu(QTabWidget* tabs, const QPoint& global_pos) {
  QMenu menu(this);
  menu.setObjectName("pumSheetCaption");
  QAction* rename = menu.addAction(QStringLiteral("Переименовать"));
  rename->setObjectName("mitRenameCaption");
  menu.addSeparator();
  for (int i = 0; i < tabs->count(); ++i) {
    QAction* a = menu.addAction(tabs->tabText(i));
    connect(a, &QAction::triggered, tabs, [tabs, i] { tabs->setCurrentIndex(i); });
  }
  connect(rename, &QAction::triggered, this, [this, tabs] {
    const int i = tabs->currentIndex();
    if (auto caption = TfrmRenameSheet::Ask(tabs->tabText(i), this))
      tabs->setTabText(i, caption->isEmpty() ? OwnCaption(tabs->widget(i)) : *caption);
  });
  menu.exec(global_pos);
}

void TfrmMain::SaveOnClose() {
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
  if (!closing_done_) {
    try {
      SaveOnClose();
      if (host_.shutdown) host_.shutdown();
    } catch (const EAbort&) {
      event->ignore();
      return;
    } catch (...) {
      ReportFailure(std::current_exception());
    }
    closing_done_ = true;
  }
  event->accept();
}

}  // namespace ks
