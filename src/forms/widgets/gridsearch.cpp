/*
 * Ties a line edit to an item view so that text typed there moves the view's current row. The
 * shortcuts, textEdited and the field's Enter key all lead to Find. Find asks FindRow for a row
 * over the visible columns, then selects that whole row and scrolls to it. FindRow only reads the
 * model and pulls more rows from it. ShowFound keeps the field's colour, tooltip and ksNotFound
 * property in step with the last result. AttachGridSearch builds a hidden field over a view that
 * has none of its own.
 */
#include "forms/widgets/gridsearch.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTableView>

#include <algorithm>

namespace ks {
namespace {

const QColor kNotFound(255, 205, 205);

// True only when a fetch really added rows, so the search loops stop on a model that reports more
// data but delivers none.
bool FetchMore(QAbstractItemModel& model) {
  if (!model.canFetchMore({})) return false;
  const int before = model.rowCount();
  model.fetchMore({});
  return model.rowCount() > before;
}

// Only a QTableView hides columns here; for any other view every model column is searched.
std::vector<int> VisibleColumns(const QAbstractItemView& view) {
  std::vector<int> columns;
  const auto* table = qobject_cast<const QTableView*>(&view);
  for (int c = 0; c < view.model()->columnCount(); ++c)
    if (!table || !table->isColumnHidden(c)) columns.push_back(c);
  return columns;
}

// Shows the wait cursor while a search walks a long list.
class WaitCursor {
 public:
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

int FindRow(QAbstractItemModel& model, const QString& text, const std::vector<int>& columns, int from,
            int step) {
  // An empty text matches nothing rather than every row.
  if (text.isEmpty()) return -1;
  const auto matches = [&](int row) {
    return std::any_of(columns.begin(), columns.end(), [&](int c) {
      return model.data(model.index(row, c)).toString().contains(text, Qt::CaseInsensitive);
    });
  };
  if (step > 0) {
    const int start = std::max(from, 0);
    // Forward: the first pass runs from `from` to the end, fetching more rows each time it passes
    // the last loaded one; the second pass wraps round to the rows before `from`. Example: from 7
    // with 10 rows loaded checks 7..9, keeps going while fetches add rows, then checks 0..6. A
    // negative `from` starts at 0.
    for (int row = start; row < model.rowCount() || FetchMore(model); ++row)
      if (matches(row)) return row;
    for (int row = 0; row < std::min(start, model.rowCount()); ++row)
      if (matches(row)) return row;
    return -1;
  }
  // Backward: from `from` (clamped to the last row) down to 0 first; only then are all remaining
  // rows fetched, and the wrap checks from the new end down to just above `from`. Example: from 2
  // with 10 rows checks 2, 1, 0, then 9..3. A `from` of -1 skips the first pass and searches the
  // whole list from the end.
  for (int row = std::min(from, model.rowCount() - 1); row >= 0; --row)
    if (matches(row)) return row;
  while (FetchMore(model)) {
  }
  for (int row = model.rowCount() - 1; row > from; --row)
    if (matches(row)) return row;
  return -1;
}

TGridSearch::TGridSearch(QAbstractItemView* view, QLineEdit* field, QWidget* scope)
    : QObject(field), view_(view), field_(field) {
  field_->setPlaceholderText(QStringLiteral("Поиск (Ctrl+F)"));
  field_->setClearButtonEnabled(true);
  field_->installEventFilter(this);
  // The shortcuts are children of `scope`, so they are destroyed with it.
  auto* find = new QShortcut(scope);
  find->setKeys(QKeySequence::Find);
  connect(find, &QShortcut::activated, this, &TGridSearch::Open);
  auto* next = new QShortcut(scope);
  next->setKeys(QKeySequence::FindNext);
  connect(next, &QShortcut::activated, this, &TGridSearch::FindNext);
  auto* previous = new QShortcut(scope);
  previous->setKeys(QKeySequence::FindPrevious);
  connect(previous, &QShortcut::activated, this, &TGridSearch::FindPrevious);
  // Typing looks from the current row on, so that the match stays while
  // the text grows.
  connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // Clearing the field only resets its colour and leaves the current row where it is.
    if (text.isEmpty())
      ShowFound(true);
    else
      Find(std::max(view_->currentIndex().row(), 0), 1);
  });
}

void TGridSearch::Open() {
  emit opening();
  field_->show();
  field_->raise();
  field_->setFocus(Qt::ShortcutFocusReason);
  field_->selectAll();
}

// With no current row, row() is -1, so the search starts at row 0.
bool TGridSearch::FindNext() { return Find(view_->currentIndex().row() + 1, 1); }

bool TGridSearch::FindPrevious() {
  // With no current row, -1 makes FindRow search the whole list from its end; otherwise the search
  // starts just above the current row.
  const int current = view_->currentIndex().row();
  return Find(current < 0 ? -1 : current - 1, -1);
}

bool TGridSearch::Find(int from, int step) {
  QAbstractItemModel* model = view_->model();
  if (!model || field_->text().isEmpty()) return false;
  const std::vector<int> columns = VisibleColumns(*view_);
  int row = -1;
  {
    // The block ends the wait cursor before the result is shown.
    const WaitCursor wait;
    row = FindRow(*model, field_->text(), columns, from, step);
  }
  ShowFound(row >= 0);
  if (row < 0 || columns.empty()) return false;
  // The match becomes current in its first visible column, and its whole row is selected.
  const QModelIndex index = model->index(row, columns.front());
  view_->selectionModel()->setCurrentIndex(index,
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view_->scrollTo(index);
  return true;
}

void TGridSearch::ShowFound(bool found) {
  field_->setProperty("ksNotFound", !found);
  QPalette palette = field_->palette();
  // A found result takes the view's base colour, not whatever colour the field had before.
  palette.setColor(QPalette::Base, found ? view_->palette().color(QPalette::Base) : kNotFound);
  field_->setPalette(palette);
  field_->setToolTip(found ? QString() : QStringLiteral("Не найдено"));
}

bool TGridSearch::eventFilter(QObject* watched, QEvent* event) {
  if (watched != field_ || event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (key->modifiers() & Qt::ShiftModifier)
        FindPrevious();
      else
        FindNext();
      return true;
    case Qt::Key_Escape:
      // A field over the view goes away with its search.
      if (field_->parentWidget() == view_) field_->hide();
      view_->setFocus(Qt::ShortcutFocusReason);
      return true;
    default: return QObject::eventFilter(watched, event);
  }
}

TGridSearch* AttachGridSearch(QAbstractItemView* view) {
  auto* field = new QLineEdit(view);
  field->setObjectName(QStringLiteral("edtGridSearch"));
  field->hide();
  auto* search = new TGridSearch(view, field, view);
  // Placed over the lower right corner each time it opens.
  QObject::connect(search, &TGridSearch::opening, field, [view, field] {
    // Example: a 300-pixel view gets a field min(260, 292) = 260 wide at x = 300 - 260 - 4 = 36; a
    // 200-pixel view gets a field 192 wide at x = 4, leaving 4 pixels on each side.
    const int width = std::min(260, view->width() - 8);
    const int height = field->sizeHint().height();
    field->setGeometry(view->width() - width - 4, view->height() - height - 4, width, height);
  });
  return search;
}

}  // namespace ks
