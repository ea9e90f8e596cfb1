// TfrmMain: the program's main window. One tab per document kind and the
// "Справочники" tab with the dictionary tabs; a row of buttons acting on
// the current tab; tab order, captions, the active tabs and the window's
// place are kept in the settings.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

#include "documents/kinds.h"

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
};

// A tab showing one document kind.
class TDocSheet : public QWidget {
  Q_OBJECT
 public:
  TDocSheet(const DocKind& kind, QWidget* parent);
  const DocKind& kind() const { return kind_; }

 private:
  const DocKind& kind_;
};

class TfrmMain : public QMainWindow {
  Q_OBJECT

 public:
  TfrmMain(const KindRegistry& kinds, MainWindowHost host, QWidget* parent = nullptr);
  ~TfrmMain() override;

  QTabWidget* documentTabs() const;
  QTabWidget* dictionaryTabs() const;
  // Extension points for the parts that add their commands and views.
  QMenu* serviceMenu() const { return pumService_; }
  // The dictionary tab of that component name ("shtFirm"), or nullptr.
  QWidget* dictionarySheet(const QString& name) const;
  const MainWindowHost& host() const { return host_; }

  // The sheet of a kind, or nullptr.
  TDocSheet* SheetOfKind(int type) const;
  // Runs the page change handler (the current tab re-reads its data).
  void RefreshCurrentPage();
  // The tab order strings as they would be stored now.
  std::string DocSheetOrder() const;
  std::string DictSheetOrder() const;

 signals:
  // "ОК и печать" on the dictionaries tab: print the current dictionary.
  void dictionaryPrintRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateDocumentSheets();
  void ApplyDocSheetOrder();
  void ApplyDictSheetOrder();
  void RestorePlacement();
  void SavePlacement();
  void BuildMenus();
  void OnDocumentPageChanged(int index);
  void OnDictionaryPageChanged(int index);
  void ShowSheetCaptionMenu(QTabWidget* tabs, const QPoint& global_pos);
  QString OwnCaption(QWidget* page) const;
  void ShowHelp();
  void SaveOnClose();

  std::unique_ptr<Ui::TfrmMain> ui_;
  const KindRegistry& kinds_;
  MainWindowHost host_;
  QMenu* pumSetup_ = nullptr;
  QMenu* pumHelp_ = nullptr;
  QMenu* pumService_ = nullptr;
  bool closing_done_ = false;
};

}  // namespace ks
