// The commands of a dictionary tab where the user sees them: a row of
// buttons over the grid, with mnemonics, whose actions also answer the
// grid's keys (Insert; Enter and F2; Delete), a search field (Ctrl+F), and
// the number of rows the grid shows.
#pragma once

#include <QWidget>

#include <array>

class QAbstractItemView;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ks {

class TCBTableModel;
class TGridSearch;

enum class DictCommand { Insert, Edit, Delete, DeleteAll, ChangeNds, Print };
inline constexpr int kDictCommands = 6;

class TDictCommandBar : public QWidget {
  Q_OBJECT

 public:
  // The actions' keys work while `grid` has the focus; "Изменить НДС" is
  // offered only when `change_nds` is set.
  TDictCommandBar(QAbstractItemView* grid, bool change_nds, QWidget* parent);

  QAction* action(DictCommand command) const { return actions_[static_cast<size_t>(command)]; }
  QPushButton* button(DictCommand command) const;
  TGridSearch* search() const { return search_; }
  QLabel* lblDictCount() const { return lblDictCount_; }

  // Shows the number of rows: all of them once the model has reached them,
  // else the number reached so far as a lower bound.
  void ShowCount(const TCBTableModel& model);

 signals:
  void triggered(DictCommand command);

 private:
  std::array<QAction*, kDictCommands> actions_{};
  TGridSearch* search_ = nullptr;
  QLabel* lblDictCount_ = nullptr;
};

// The text of the row count: "Записей: 12", or "Записей: более 1 024"
// while rows remain to be reached.
QString RowCountText(int rows, bool complete);

}  // namespace ks
