// TfmeArchive: one folder tab of the archive window: the filter row
// (dates, firm, partner, pay states, "Отменить фильтр"), the grid on the
// lazy table model with the folder's computed columns, sort arrows on the
// titles, marks (a click in the mark cell or Space; a click on its title
// clears the kind's marks), and the folder's popup commands.
#pragma once

#include <QTableView>
#include <QWidget>
#include <memory>

#include "archive/archivefolder.h"
#include "forms/archive/archivecolumns.h"

namespace Ui {
class TfmeArchive;
}

namespace ks {

class TCBTableModel;

class TfmeArchive : public QWidget {
  Q_OBJECT

 public:
  TfmeArchive(ArchiveFolder& folder, TDataModules& modules, QWidget* parent = nullptr);
  ~TfmeArchive() override;

  ArchiveFolder& folder() { return folder_; }
  TCBTableModel& model() { return *model_; }
  // The grid column of a field, or -1.
  int ColumnOf(const std::string& field) const;
  // The grid row of the folder's current document (fetched up to it), or -1.
  int CurrentRow();
  QTableView* grid() const;
  // The filter shown in the controls (events it fires are ignored).
  void ShowFilter();
  void ShowNotes(const std::vector<std::string>& notes);
  // The grid follows the folder's current row (in that column).
  void SelectCurrent(int column = 0);
  // Starts over after a change of data (payments, deletes, folder moves).
  void Reload();

  // Commands (the popup's and the keys').
  void ToggleMark();
  void ClearMarks();
  void SortByColumn(int column);
  // "Копировать товары": the current document's goods lines to the clipboard.
  void CopyGoods();
  void DeleteCurrent();
  void DeleteAll();
  void MoveToDocuments();
  void ClearFilter();
  void SetPayCombo(int index);

  // The grid's column order and widths, kept in the folder's section
  // "<prefix>.grdDoc" (a column named there but absent here is ignored).
  void ReadLayout(const SettingsImage& settings);
  void WriteLayout(SettingsImage& settings) const;

 signals:
  void chosen();       // a double click on a row
  void payRequested(); // "Оплатить" on the current row
  void folderMoved();  // a document went to "Документы"

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyFilter(ArchiveFilter filter);
  void ReadDates();
  void GoToRow(const QModelIndex& index);
  void ShowMenu(const QPoint& pos);

  std::unique_ptr<Ui::TfmeArchive> ui_;
  ArchiveFolder& folder_;
  TDataModules& modules_;
  TArchiveColumns* columns_ = nullptr;
  TCBTableModel* model_ = nullptr;
  int updating_ = 0;  // the frame is setting its controls itself
};

}  // namespace ks
