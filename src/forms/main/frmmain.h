// TfrmMain: the program's main window. One tab per document kind and the
// "Справочники" tab with the dictionary tabs; a row of buttons acting on
// the current tab; tab order, captions, the active tabs and the window's
// place are kept in the settings.
//
// Document tabs make their frames at their first activation (docsheet.h).
// A tab whose document has unsaved changes carries a mark (an icon and a
// tooltip; its caption stays the kind's). Before the window closes and
// before the service commands every such tab is made active in turn and
// its frame asks to save; "Отмена" stops the command.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

#include "documents/kinds.h"
#include "forms/main/docsheet.h"

class QMenu;
class QTabWidget;

namespace Ui {
class TfrmMain;
}

namespace ks {

// What the main window asks of the program around it.
struct MainWindowHost {
  std::function<void()> reopen_database;  // after a change of the data folder
  std::function<void()> shutdown;         // CloseDatabase, autosave, ks.ini
  DocumentHost documents;                 // the document tabs' frames and views
};

class TfrmMain : public QMainWindow {
  Q_OBJECT

 public:
  TfrmMain(const KindRegistry& kinds, MainWindowHost host, QWidget* parent = nullptr);
  ~TfrmMain() override;

  QTabWidget* DocumentTabs() const;
  QTabWidget* DictionaryTabs() const;
  // Extension points for the parts that add their commands and views.
  QMenu* ServiceMenu() const { return pumService_; }
  // The dictionary tab of that component name ("shtFirm"), or nullptr.
  QWidget* DictionarySheet(const QString& name) const;
  const MainWindowHost& host() const { return host_; }

  // The sheet of a kind, or nullptr.
  TDocSheet* SheetOfKind(int type) const;
  // Runs the page change handler (the current tab re-reads its data).
  void RefreshCurrentPage();
  // The frame of the current document tab, or nullptr.
  TfmeDoc* CurrentFrame() const;

  // A first start on a database without firms: "Справочники" -> "Фирмы"
  // with a hint to enter the own firm, until a firm is stored.
  void ShowFirstSteps();

  // Every document tab with unsaved changes is made active in turn and its
  // frame asks to save; "Отмена" throws EAbort (the caller stops).
  void ConcludeDocuments();
  // Frees every frame (the database is closing; the program's close hook
  // runs ConcludeDocuments first); the next page change makes them again.
  void FreeDocumentFrames();
  // Opens the stored document with that UID on the tab of its kind: a tab
  // with a frame is made active and its frame concludes its changes first;
  // otherwise the frame is made, the document opened and the tab made
  // active. False when no tab shows the document's kind.
  bool OpenDocumentById(int64_t uid);

  // The tab order strings as they would be stored now.
  std::string DocSheetOrder() const;
  std::string DictSheetOrder() const;

 signals:
  // "ОК и печать" on the dictionaries tab: print the current dictionary.
  void dictionaryPrintRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The program's title, the user and the data folder that is open.
  void UpdateTitle();
  void CreateDocumentSheets();
  void ApplyDocSheetOrder();
  void ApplyDictSheetOrder();
  void RestorePlacement();
  void SavePlacement();
  void BuildMenus();
  void OnDocumentPageChanged(int index);
  void OnDictionaryPageChanged(int index);
  void UpdateDocumentButtons();
  void MarkModified(TDocSheet* sheet, bool modified);
  void ShowFillMenu();
  void SetUpFont();
  void SetUpDocument();
  void PrintDocument();
  void ShowSheetCaptionMenu(QTabWidget* tabs, const QPoint& global_pos);
  QString OwnCaption(QWidget* page) const;
  void ShowHelp();
  void SaveOnClose();

  std::unique_ptr<Ui::TfrmMain> ui_;
  const KindRegistry& kinds_;
  MainWindowHost host_;
  QMenu* pumSetup_ = nullptr;
  QAction* mitSetupDoc_ = nullptr;
  QAction* mitSetupFont_ = nullptr;
  QMenu* pumHelp_ = nullptr;
  QMenu* pumService_ = nullptr;
  bool closing_done_ = false;
  int first_steps_listener_ = 0;  // hides the first-start hint
};

}  // namespace ks
