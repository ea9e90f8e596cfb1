// dokumentor: the desktop program.
//
// Start: the installer hand-over switches that need nothing, the settings,
// the installation mode or the main window; at the end the shutdown
// sequence writes the settings once.
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>
#include <QTranslator>

#include "base/errors.h"
#include "base/settings.h"
#include "base/userinterface.h"
#include "documents/kinds.h"
#include "forms/archive/qtarchivechooser.h"
#include "forms/dictionaries/dicteditorsqt.h"
#include "forms/dictionaries/dictsheets.h"
#include "forms/dictionaries/frmlinklist.h"
#include "forms/kinds/docviews.h"
#include "forms/main/frmabout.h"
#include "forms/main/frmmain.h"
#include "forms/printing/dictprintrun.h"
#include "forms/printing/qtreportbackend.h"
#include "forms/service/frmemergency.h"
#include "forms/archive/finddoccommand.h"
#include "forms/service/servicecommands.h"
#include "forms/widgets/frmsavequestion.h"
#include "forms/widgets/guarded.h"
#include "forms/widgets/qtui.h"
#include "frames/framecontext.h"
#include "frames/frameregistry.h"
#include "payments/paymentkinds.h"
#include "printing/report/standardfunctions.h"
#include "printing/reportdevice.h"
#include "printing/reportmodule.h"
#include "render/reportsetup.h"
#include "shell/appstate.h"
#include "shell/commandline.h"
#include "shell/database.h"
#include "shell/dataservice.h"
#include "shell/loadsettings.h"
#include "shell/programfolder.h"
#include "shell/registration.h"
#include "storage/cbdataset.h"
#include "storage/datamodules.h"

namespace {

// What a handler lets through goes to the program's one failure path.
class Application : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      ks::ReportFailure(std::current_exception());
    }
    return false;
  }
};

std::vector<std::string> Params(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ks;
  const CommandLine command_line = ParseCommandLine(Params(argc, argv));
  // Installer hand-over: on this system the package manager installs and
  // removes the program, so these switches do no harm.
  if (command_line.self_remove || command_line.close) return 0;

  Application app(argc, argv);
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/dokumentor-%1.png").arg(size));
  QApplication::setWindowIcon(icon);
  QGuiApplication::setDesktopFileName(QStringLiteral("dokumentor"));
  // Qt's own dialogs (file choosers, message boxes) and every calendar,
  // date and number in Russian, whatever the system's locale.
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  QTranslator qt_russian;
  if (qt_russian.load(QLocale(QLocale::Russian), "qtbase", "_",
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qt_russian);
  QtUserInterface ui;
  SetUI(&ui);
  if (command_line.uninstall) {
    ui.ShowInfo("Программа \"Документор 6\" удаляется средствами системы управления пакетами.");
    return 1;
  }

  AppState& state = App();
  state.command_line = command_line;
  state.title = command_line.install ? kInstallTitle : kAppTitle;
  state.program_folder = FindProgramFolder(QCoreApplication::applicationFilePath().toStdString());
  QApplication::setApplicationName(QString::fromUtf8(state.title.c_str()));
  RegisterProgram();
  RegisterFrameClasses(Frames());
  RegisterPaymentKinds(Kinds(), Frames());
  RegisterDocViews(DocViews());
  RegisterKindWindows();
  // The data modules live until the end of the process.
  TDataModules modules;
  SetDataModules(&modules);
  QtLinkListDialog link_list;
  SetLinkListDialog(&link_list);
  QtReportBackend report_backend;
  SetUpReports(report_backend, QCoreApplication::applicationFilePath().toStdString());
  App().help_folder = ShippedHelpFolder(QCoreApplication::applicationFilePath().toStdString());

  try {
    LoadSettings(Kinds());
  } catch (...) {
    ReportFailure(std::current_exception());
    return 1;
  }

  if (command_line.install) {
    TfrmAbout about(true);
    about.exec();
    return 0;
  }

  InstallServiceHooks();
  const int opened = OpenDatabase();
  if (opened == kOpenNoLogon) return 0;
  if (opened != kOpenOk && !RunStartupEmergencyDialog(opened)) return 0;

  QtSaveDialog save_dialog;
  MainWindowHost host;
  host.documents.frames = &Frames();
  host.documents.views = &DocViews();
  QtArchiveChooser archive_chooser(modules, Settings());
  host.documents.context = [&modules, &ui, &save_dialog, &archive_chooser] {
    return FrameContext{modules, Settings(), ui, Kinds(), save_dialog, &archive_chooser};
  };
  host.reopen_database = [] {
    CloseDatabase();
    OpenDatabase();
    RefreshMainWindow();
  };
  host.shutdown = [] {
    CloseDatabase();
    AutosaveAtExit();
    SaveSettings();
  };
  TfrmMain window(Kinds(), host);
  archive_chooser.SetParent(&window);
  RegisterQtDictEditors(modules, Kinds(), &window);
  TDictSheets* dictionaries = InstallDictionarySheets(window, modules, Kinds());
  QObject::connect(&window, &TfrmMain::dictionaryPrintRequested, &window, [&window, &modules] {
    QWidget* sheet = window.DictionaryTabs()->currentWidget();
    if (auto* grid = sheet ? sheet->findChild<TDictGrid*>() : nullptr)
      PrintDictionaryGrid(*grid, modules, &window);
  });
  AddServiceCommands(window);
  AddFindDocCommand(window, modules, Kinds());
  ui.SetParentWindow(&window);
  save_dialog.SetParentWindow(&window);
  report_backend.SetParentWindow(&window);
  window.show();
  // A first start: the own firm comes before any document.
  if (TCBDataSet* firms = modules.find.FindTable("FIRM");
      firms && firms->Active() && firms->RecordCount() == 0)
    window.ShowFirstSteps();
  // The start-up benchmark times the start to a shown window.
  if (qEnvironmentVariableIsSet("KS_QUIT_WHEN_SHOWN")) QTimer::singleShot(0, &app, &QCoreApplication::quit);
  // Closing the database (the service commands, a change of the data
  // folder, the exit) first asks for the documents' unsaved changes, each
  // on its tab ("Отмена" stops it), then frees the frames; the page change
  // after the reopen makes them again.
  Hooks().close_sheets = [&window] {
    window.ConcludeDocuments();
    window.FreeDocumentFrames();
  };
  Hooks().refresh_main_window = [&window, dictionaries] {
    window.RefreshCurrentPage();
    dictionaries->RefreshAll();
  };
  const int rc = app.exec();
  Hooks() = {};
  UnregisterQtDictEditors();
  TearDownReports();
  SetUI(nullptr);
  SetLinkListDialog(nullptr);
  SetDataModules(nullptr);
  return rc;
}
