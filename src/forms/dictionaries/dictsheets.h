// The "Справочники" tab's contents: one grid per dictionary tab over the
// tab's table object with its command row (buttons, keys, search, row
// count), the grid pop-up pumDictGrid, the firm chooser of the people tab,
// copying rows between grids, saved column layouts, and the service
// command "Импорт справочника банков".
#pragma once

#include <QObject>
#include <QTableView>
#include <vector>

#include "dictionaries/dicteditors.h"
#include "dictionaries/dictgrid.h"
#include "forms/dictionaries/dictcommandbar.h"
#include "forms/widgets/cbtablemodel.h"

class QAction;
class QBoxLayout;
class QMenu;

namespace ks {

class KindRegistry;
class TDataModules;
class TDictComboBox;
class TdtmFind;
class TfrmMain;

// A dictionary grid over the tab's table object, through the lazy grid
// model: the first screen needs one chunk of the table, a row is found by
// its UID through the index, and a change the grid's own commands make
// moves one record into place (the rows in view are read again, the table
// is not). A click on a column title sorts by the column where a tag
// allows. Its dataset and visible columns are what a print of the
// dictionary list reads.
class TDictGrid : public QTableView {
  Q_OBJECT

 public:
  TDictGrid(const DictDescriptor& dictionary, TDataModules& modules, QWidget* parent);
  const DictDescriptor& dictionary() const { return dictionary_; }
  TCBDataSet& dataset() const { return dataset_; }
  TCBTableModel* TableModel() const { return model_; }
  std::vector<DictColumn> VisibleColumns() const;
  // The row that is current (-1 for none) and its UID.
  int CurrentRow() const;
  int64_t CurrentUid() const;
  // The current row came with the database (no edit, no delete).
  bool CurrentIsBuiltIn() const;
  // Puts the dataset on the record of a row (false when it is gone).
  bool Position(int row);
  // Selects the row of a UID (false when the grid does not show it).
  bool SelectUid(int64_t uid);
  // Selects a row, or the nearest one that is left.
  void SelectNear(int row);
  // Reads the rows again, keeping the current row (later, while the
  // dataset is being edited).
  void Reload();
  // Reloads once when control returns to the event loop, however many
  // changes were heard meanwhile.
  void ScheduleReload();
  // One record of the grid's table was added, changed or deleted by a
  // command of the grid.
  void RecordChanged(uint32_t recno);
  void RecordRemoved(uint32_t recno);
  // Sorts by a column where a tag allows, keeping the current row.
  bool SortByColumn(int column);

  // While it lives, the grid's own command is changing its table: the
  // notices of that change are not needed, the command puts the rows in
  // place itself.
  class OwnChange {
   public:
    explicit OwnChange(TDictGrid& grid) : grid_(grid) { ++grid_.own_changes_; }
    ~OwnChange() { --grid_.own_changes_; }
    OwnChange(const OwnChange&) = delete;
    OwnChange& operator=(const OwnChange&) = delete;

   private:
    TDictGrid& grid_;
  };
  bool ChangingItself() const { return own_changes_ > 0; }

  void ReadLayout();
  void WriteLayout() const;

 signals:
  void focused(TDictGrid* grid);

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  int RowOfUid(int64_t uid);
  bool Busy() const;
  void FitColumnsToTitles();
  void ShowSortIndicator();

  const DictDescriptor& dictionary_;
  TCBDataSet& dataset_;
  TdtmFind& find_;
  TCBTableModel* model_;
  bool reload_pending_ = false;
  int own_changes_ = 0;
};

class TDictSheets : public QObject {
  Q_OBJECT

 public:
  TDictSheets(TfrmMain& window, TDataModules& modules, const KindRegistry& kinds);
  ~TDictSheets() override;

  TDictGrid* Grid(const QString& name) const;
  // The command row of a grid's tab.
  TDictCommandBar* Bar(const TDictGrid* grid) const;
  TDictGrid* Target() const { return target_; }
  void SetTarget(TDictGrid* grid);
  QMenu* menu() const { return pumDictGrid_; }
  TDictComboBox* lcbPeopleFirm() const { return lcbPeopleFirm_; }

  // The commands of pumDictGrid and of the tabs' buttons on the target
  // grid (also for tests).
  void Run(DictCommand command);
  void Insert();
  void Edit();
  void Delete();
  void DeleteAll();
  void ChangeNds();
  void Print();
  void CopyRows();
  void PasteRows();
  void ImportBanks();
  // Reloads every grid and drop-down (after imports and restores).
  void RefreshAll();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenu();
  void AddGrid(const DictDescriptor& info, QWidget* sheet);
  void AddPeopleFirmChooser(QWidget* sheet, QBoxLayout* layout);
  // Offers the commands the grid's current row allows.
  void UpdateCommands(TDictGrid* grid);
  void Enable(TDictGrid* grid, DictCommand command, bool on);
  void ShowMenu(TDictGrid* grid, const QPoint& global);
  void LimitPeople();
  EditorContext ContextFor(const TDictGrid& grid, bool inserting) const;

  TfrmMain& window_;
  TDataModules& modules_;
  const KindRegistry& kinds_;
  std::vector<TDictGrid*> grids_;
  std::vector<TDictCommandBar*> bars_;  // one per grid, in the same order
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
