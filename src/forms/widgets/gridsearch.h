// Searching a grid as the user types: a search field tied to a view finds
// the next row whose shown text holds the typed text (without regard to
// case), in any visible column. Typing searches from the current row, Enter
// and F3 go to the next match, Shift+Enter and Shift+F3 to the previous one,
// the search wraps around the end; Ctrl+F anywhere under the scope widget
// puts the focus into the field, Esc back into the grid. A field that finds
// nothing turns red. Rows a lazy model has not reached yet are fetched as the
// search goes on.
#pragma once

#include <QObject>
#include <QString>

#include <vector>

class QAbstractItemModel;
class QAbstractItemView;
class QLineEdit;
class QWidget;

namespace ks {

// The first row at or after `from` (step 1) or at or before it (step -1),
// wrapping around, whose text in one of `columns` contains `text`; -1 when
// none does. Fetches the rows a lazy model still holds back.
int FindRow(QAbstractItemModel& model, const QString& text, const std::vector<int>& columns, int from,
            int step);

class TGridSearch : public QObject {
  Q_OBJECT

 public:
  // `field` belongs to the caller; Ctrl+F works while `scope` is visible.
  TGridSearch(QAbstractItemView* view, QLineEdit* field, QWidget* scope);

  // Puts the focus into the field (Ctrl+F).
  void Open();
  // Goes to the next (previous) match after (before) the current row;
  // false when there is none.
  bool FindNext();
  bool FindPrevious();

 signals:
  void opening();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Find(int from, int step);
  void ShowFound(bool found);

  QAbstractItemView* view_;
  QLineEdit* field_;
};

// A search for a view that has no field of its own: Ctrl+F opens a small
// field over the view's lower edge, Esc closes it.
TGridSearch* AttachGridSearch(QAbstractItemView* view);

}  // namespace ks
