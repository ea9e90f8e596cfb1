// The "Справочники" tab's contents: one grid per dictionary tab over the
// tab's table object, the grid pop-up pumDictGrid, the firm chooser of the
// people tab, copying rows between grids, saved column layouts, and the
// service command "Импорт справочника банков".
#pragma once

#include <QObject>
#include <QTableView>
#include <vector>

#include "dictionaries/dicteditors.h"
#include "dictionaries/dictgrid.h"

class QAction;
class QMenu;

namespace ks {

class KindRegistry;
class TDataModules;
class TDictComboBox;
class TDictTableModel;
class TfrmMain;
struct DictDescriptor;

// A dictionary grid. Its dataset and visible columns are what a print of
// the dictionary list reads.
class TDictGrid : public QTableView {
  Q_OBJECT

 public:
  TDictGrid(const DictDescriptor& dictionary, TDataModules& modules, QWidget* parent);
  const DictDescriptor& dictionary() const { return dictionary_; }
  TCBDataSet& dataset() const;
  TDictTableModel* dictModel() const { return model_; }
  std::vector<DictColumn> VisibleColumns() const;
  // The row that is current (-1 for none) and its UID.
  int CurrentRow() const;
  int64_t CurrentUid() const;
  void SelectUid(int64_t uid);
  void Reload();

  void ReadLayout();
  void WriteLayout() const;

 signals:
  void focused(TDictGrid* grid);

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  const DictDescriptor& dictionary_;
  TDictTableModel* model_;
};

class TDictSheets : public QObject {
  Q_OBJECT

 public:
  TDictSheets(TfrmMain& window, TDataModules& modules, const KindRegistry& kinds);
  ~TDictSheets() override;

  TDictGrid* Grid(const QString& name) const;
  TDictGrid* Target() const { return target_; }
  void SetTarget(TDictGrid* grid);
  QMenu* menu() const { return pumDictGrid_; }
  TDictComboBox* peopleFirm() const { return lcbPeopleFirm_; }

  // The commands of pumDictGrid on the target grid (also for tests).
  void Insert();
  void Edit();
  void Delete();
  void DeleteAll();
  void ChangeNds();
  void CopyRows();
  void PasteRows();
  void ImportBanks();
  // Reloads every grid and drop-down (after imports and restores).
  void RefreshAll();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenu();
  void ShowMenu(TDictGrid* grid, const QPoint& global);
  void LimitPeople();
  EditorContext ContextFor(const TDictGrid& grid, bool inserting) const;

  TfrmMain& window_;
  TDataModules& modules_;
  const KindRegistry& kinds_;
  std::vector<TDictGrid*> grids_;
  TDictGrid* target_ = nullptr;
  TDictComboBox* lcbPeopleFirm_ = nullptr;
  QMenu* pumDictGrid_ = nullptr;
  QAction* mitChangeNDS_ = nullptr;
  int listener_ = 0;
  int last_kind_ = 0;  // the kind of the document tab last active
};

// Builds the tabs' contents; the object lives as a child of the window.
TDictSheets* InstallDictionarySheets(TfrmMain& window, TDataModules& modules, const KindRegistry& kinds);

}  // namespace ks
