/*
 * Shows one archive folder of a kind in a grid under a row of filter controls. It turns control
 * events, grid clicks, keys and the context menu into calls on the folder core. Each filter
 * control copies the folder's filter, changes one part and passes it to ApplyFilter, which sets
 * the filter, shows it again in the controls and reloads the grid. ShowFilter writes the controls
 * under an Updating guard, so their own signals are ignored meanwhile. Grid clicks and current-row
 * changes move the dataset's record number first, since marking, copying, deleting and opening all
 * act on the folder's current record.
 */
#include "forms/archive/fmearchive.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTableView>

#include "archive/archivedelete.h"
#include "archive/goodscopy.h"
#include "documents/rowcopy.h"
#include "forms/archive/frmpaymode.h"
#include "forms/widgets/cbtablemodel.h"
#include "forms/widgets/guarded.h"
#include "forms/widgets/qtconv.h"
#include "shell/gridlayout.h"
#include "ui_fmearchive.h"

namespace ks {
namespace {

// A value set by the frame itself: its control events are ignored meanwhile.
class Updating {
 public:
  // A counter rather than a flag, so nested guards keep updating_ non-zero until the outermost one
  // ends.
  explicit Updating(int& depth) : depth_(depth) { ++depth_; }
  ~Updating() { --depth_; }

 private:
  int& depth_;
};

void Colour(QWidget* w, bool set) { w->setStyleSheet(set ? "color: red" : ""); }

}  // namespace

TfmeArchive::TfmeArchive(ArchiveFolder& folder, TDataModules& modules, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TfmeArchive>()), folder_(folder), modules_(modules) {
  ui_->setupUi(this);
  setObjectName(folder.folder() == kInboxFolder ? "fmeArchiveInbox" : "fmeArchiveDoc");
  auto columns = std::make_unique<TArchiveColumns>(folder_);
  // The raw pointer is taken before ownership passes to the model, which is a child of this frame.
  columns_ = columns.get();
  model_ = new TCBTableModel(folder_.dataset(), std::move(columns), TCBTableModel::kDefaultCacheRows, this);
  ui_->grdDoc->setModel(model_);
  ui_->grdDoc->installEventFilter(this);
  ui_->grdDoc->horizontalHeader()->setSectionsClickable(true);
  ui_->grdDoc->verticalHeader()->hide();

  // The dates, the pay state and the button never shrink below their text.
  for (QWidget* w : std::initializer_list<QWidget*>{ui_->edtFirstDate, ui_->edtLastDate, ui_->cbxPay,
                                                    ui_->btnClearFilter})
    w->setMinimumWidth(w->sizeHint().width());

  // Both list every firm; the firm's list narrows to own firms while it has
  // the focus. Their commands go through the firm card; a copy of a firm
  // has no place in a filter.
  for (TFirmLookup* lookup : {ui_->lcbFirm, ui_->lcbPartner}) {
    lookup->SetFirmSource(modules, lookup == ui_->lcbFirm);
    // Wide enough for a short firm name; the two share the row's spare width.
    lookup->setMinimumContentsLength(12);
    lookup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ui_->layFilter->setStretchFactor(lookup, 1);
    for (QAction* a : lookup->Commands()->actions())
      if (a->text().remove('&') == QStringLiteral("Дублировать")) a->setVisible(false);
    // A command may leave another choice without a signal (a deleted firm
    // drops out of the list): the filter follows what the drop-down shows
    // once the command is through.
    connect(lookup->Commands(), &QMenu::triggered, this, [this] {
      if (updating_) return;
      ArchiveFilter f = folder_.filter();
      f.firm = ui_->lcbFirm->Value();
      f.partner = ui_->lcbPartner->Value();
      // The filter is applied only when the firm or partner changed, so a command that leaves both
      // as they were causes no reload.
      if (f.firm != folder_.filter().firm || f.partner != folder_.filter().partner) ApplyFilter(f);
    }, Qt::QueuedConnection);
  }
  connect(ui_->lcbFirm, &TDictComboBox::valueChanged, this, [this](qint64 uid) {
    if (updating_) return;
    ArchiveFilter f = folder_.filter();
    f.firm = uid;
    ApplyFilter(f);
  });
  connect(ui_->lcbPartner, &TDictComboBox::valueChanged, this, [this](qint64 uid) {
    if (updating_) return;
    ArchiveFilter f = folder_.filter();
    f.partner = uid;
    ApplyFilter(f);
  });
  for (TDateEdit* edit : {ui_->edtFirstDate, ui_->edtLastDate})
    connect(edit, &TDateEdit::dateChanged, this, [this] {
      if (!updating_) RunGuarded([this] { ReadDates(); });
    });
  // activated fires only on a user's choice, not on setCurrentIndex in ShowFilter. It also fires
  // again when the same item is chosen.
  connect(ui_->cbxPay, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (!updating_) SetPayCombo(index);
  });
  connect(ui_->btnClearFilter, &QPushButton::clicked, this, [this] { ClearFilter(); });
  connect(ui_->grdDoc->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int c) { SortByColumn(c); });
  connect(ui_->grdDoc, &QTableView::clicked, this, [this](const QModelIndex& index) {
    GoToRow(index);
    // A click in the mark column also toggles that row's mark, after the row is made current.
    if (index.column() == columns_->ColumnOf("SELECTED")) ToggleMark();
  });
  connect(ui_->grdDoc, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    GoToRow(index);
    if (!folder_.Empty()) emit chosen();
  });
  connect(ui_->grdDoc->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& index) { GoToRow(index); });
  connect(ui_->grdDoc, &QWidget::customContextMenuRequested, this, &TfmeArchive::ShowMenu);
  ShowFilter();
}

TfmeArchive::~TfmeArchive() = default;

void TfmeArchive::ReadLayout(const SettingsImage& settings) {
  QHeaderView* header = ui_->grdDoc->horizontalHeader();
  const std::string form = ArchiveSectionPrefix(folder_.kind(), folder_.folder());
  // Saved columns are matched by field name, and a field no longer in the archive class is
  // skipped. A saved index outside the header's range keeps the column where it is, and a width of
  // -1 hides it.
  for (const ColumnLayout& c : ReadGridLayout(settings, form, "grdDoc")) {
    const int logical = columns_->ColumnOf(c.field);
    if (logical < 0) continue;
    if (c.index >= 0 && c.index < header->count()) header->moveSection(header->visualIndex(logical), c.index);
    if (c.width < 0) {
      header->hideSection(logical);
    } else {
      header->showSection(logical);
      header->resizeSection(logical, c.width);
    }
  }
}

void TfmeArchive::WriteLayout(SettingsImage& settings) const {
  const QHeaderView* header = ui_->grdDoc->horizontalHeader();
  const auto& columns = folder_.archive_class().columns;
  std::vector<ColumnLayout> layout;
  // A hidden column is written with width -1, which ReadLayout turns back into a hidden section.
  for (int logical = 0; logical < static_cast<int>(columns.size()); ++logical)
    layout.push_back({columns[size_t(logical)].field, header->visualIndex(logical),
                      header->isSectionHidden(logical) ? -1 : header->sectionSize(logical)});
  WriteGridLayout(settings, ArchiveSectionPrefix(folder_.kind(), folder_.folder()), "grdDoc", layout);
}

QTableView* TfmeArchive::grid() const { return ui_->grdDoc; }

void TfmeArchive::ShowFilter() {
  const Updating updating(updating_);
  const ArchiveFilter& f = folder_.filter();
  // Date values of 0 and 1 count as no date and leave the edit blank; ReadDates writes 0 for a
  // blank edit.
  ui_->edtFirstDate->SetDate(f.first_date > 1 ? ToQDate(f.first_date) : QDate());
  ui_->edtLastDate->SetDate(f.last_date > 1 ? ToQDate(f.last_date) : QDate());
  ui_->lcbFirm->SetValue(f.firm);
  ui_->lcbPartner->SetValue(f.partner);
  ui_->cbxPay->setCurrentIndex(static_cast<int>(PayComboOf(f.pay_states)));
  // Red marks each part of the filter that is in force.
  Colour(ui_->edtFirstDate, f.first_date > 1);
  Colour(ui_->edtLastDate, f.last_date > 1);
  Colour(ui_->lcbFirm, f.firm != 0);
  Colour(ui_->lcbPartner, f.partner != 0);
  ui_->btnClearFilter->setEnabled(f.Active());
}

void TfmeArchive::ShowNotes(const std::vector<std::string>& notes) {
  QString text;
  // The notes are joined one per line, and the label is hidden when there are none.
  for (const std::string& n : notes) text += (text.isEmpty() ? "" : "\n") + QString::fromStdString(n);
  ui_->lblNote->setText(text);
  ui_->lblNote->setVisible(!text.isEmpty());
}

void TfmeArchive::CopyGoods() {
  if (folder_.Empty()) return;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kRowClipboardFormat),
                QByteArray::fromStdString(CopyGoodsBlock(modules_, folder_.CurrentUid())));
  // The clipboard takes ownership of the mime data.
  QApplication::clipboard()->setMimeData(data);
}

int TfmeArchive::ColumnOf(const std::string& field) const { return columns_->ColumnOf(field); }

// -1 for an empty folder; otherwise the model row of the dataset's current record number.
int TfmeArchive::CurrentRow() { return folder_.Empty() ? -1 : model_->FetchRowOf(folder_.dataset().RecNo()); }

void TfmeArchive::Reload() {
  // An invalid current index has column -1, so the column falls back to 0.
  const int column = std::max(0, ui_->grdDoc->currentIndex().column());
  model_->Refresh();
  SelectCurrent(column);
}

void TfmeArchive::SelectCurrent(int column) {
  if (folder_.Empty()) return;
  const int row = model_->FetchRowOf(folder_.dataset().RecNo());
  // A negative row leaves the grid's current cell as it was.
  if (row >= 0) ui_->grdDoc->setCurrentIndex(model_->index(row, column));
}

void TfmeArchive::GoToRow(const QModelIndex& index) {
  if (!index.isValid()) return;
  const uint32_t recno = model_->RecNoAt(index.row());
  // A record number of 0 is skipped and leaves the dataset's position unchanged.
  if (recno) folder_.dataset().SetRecNo(recno);
}

void TfmeArchive::ApplyFilter(ArchiveFilter filter) {
  RunGuarded([&] {
    // The second argument is true when the firm and partner equal those of the filter now in
    // force. It is computed before SetFilter replaces that filter.
    folder_.SetFilter(filter,
                      filter.firm == folder_.filter().firm && filter.partner == folder_.filter().partner);
    // If SetFilter throws, this step and the reload are skipped, so the controls keep what the
    // user entered.
    ShowFilter();
    Reload();
  });
}

void TfmeArchive::ReadDates() {
  ArchiveFilter f = folder_.filter();
  const auto first = ui_->edtFirstDate->Date();
  const auto last = ui_->edtLastDate->Date();
  // A blank edit, or a date that fails conversion, becomes 0, which ShowFilter shows blank.
  f.first_date = first ? FromQDate(*first).value_or(0) : 0;
  f.last_date = last ? FromQDate(*last).value_or(0) : 0;
  ApplyFilter(f);
}

void TfmeArchive::SetPayCombo(int index) {
  ArchiveFilter f = folder_.filter();
  static const uint8_t kStates[] = {kAllPayStates, PayStateBit(kPaid),
                                    PayStateBit(kUnpaid) | PayStateBit(kPartlyPaid)};
  // Items 0 to 2 map to fixed sets: every state, paid only, and unpaid or partly paid. Any other
  // item opens the dialog.
  if (index >= 0 && index < 3) {
    f.pay_states = kStates[index];
  } else {
    TfrmPayMode dialog(f.pay_states, this);
    if (dialog.exec() == QDialog::Accepted) f.pay_states = dialog.States();
  }
  // The filter is applied even after a cancelled dialog, so ShowFilter resets the combo to the
  // item that matches the unchanged states.
  ApplyFilter(f);
}

void TfmeArchive::ClearFilter() {
  if (!folder_.filter().Active()) return;
  ArchiveFilter f = folder_.filter();
  f.Clear();
  ApplyFilter(f);
}

void TfmeArchive::SortByColumn(int column) {
  const int order = folder_.filter().sort_order;
  // The mark column's title clears every mark, the number and date titles step to their next sort
  // order, and any other title does nothing.
  if (column == columns_->ColumnOf("SELECTED")) {
    ClearMarks();
  } else if (column == columns_->ColumnOf("STRNUM")) {
    RunGuarded([&] { folder_.SetSortOrder(NextSortByNumber(order)); });
  } else if (column == columns_->ColumnOf("FDATE")) {
    RunGuarded([&] { folder_.SetSortOrder(NextSortByDate(order)); });
  } else {
    return;
  }
  Reload();
  // Title reads the sort order, so every header title is redrawn to move the arrow.
  emit model_->headerDataChanged(Qt::Horizontal, 0, model_->columnCount() - 1);
}

void TfmeArchive::ToggleMark() {
  if (folder_.Empty()) return;
  RunGuarded([&] { folder_.ToggleMark(); });
  Reload();
}

void TfmeArchive::ClearMarks() {
  RunGuarded([&] { folder_.ClearMarks(); });
  Reload();
}

void TfmeArchive::DeleteCurrent() {
  if (folder_.Empty()) return;
  // The UID and record number are read before the deletion and the refresh.
  const int64_t uid = folder_.CurrentUid();
  const uint32_t recno = folder_.dataset().RecNo();
  bool deleted = false;
  RunGuarded([&] { deleted = DeleteArchiveDocument(modules_, uid); });
  // The dataset is refreshed whether or not the deletion succeeded. The model is told which record
  // number is gone only after a confirmed deletion.
  folder_.dataset().Refresh();
  if (deleted) model_->RecordRemoved(recno);
  SelectCurrent();
}

void TfmeArchive::DeleteAll() {
  RunGuarded([&] { DeleteAllCommand(modules_, folder_); });
  Reload();
}

void TfmeArchive::MoveToDocuments() {
  RunGuarded([&] {
    folder_.MoveToDocuments();
    // folderMoved is emitted only when the move did not throw.
    emit folderMoved();
  });
  Reload();
}

void TfmeArchive::ShowMenu(const QPoint& pos) {
  QMenu menu(this);
  const bool empty = folder_.Empty();
  // Paying is offered only for kinds that take payments, and copying only where CopiesGoods allows
  // it.
  if (folder_.kind().takes_payments)
    menu.addAction("Оплатить", this, &TfmeArchive::payRequested)->setEnabled(!empty);
  if (CopiesGoods(folder_.kind())) {
    QAction* copy = menu.addAction("Копировать товары", this, [this] { RunGuarded([this] { CopyGoods(); }); });
    // The shortcuts shown here are also handled outside the menu, by eventFilter.
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(!empty);
  }
  QAction* remove = menu.addAction("Удалить", this, &TfmeArchive::DeleteCurrent);
  remove->setShortcut(QKeySequence("Ctrl+Del"));
  remove->setEnabled(!empty);
  menu.addAction("Удалить все", this, &TfmeArchive::DeleteAll);
  if (folder_.folder() == kInboxFolder)
    menu.addAction("Переместить в \"Документы\"", this, &TfmeArchive::MoveToDocuments)->setEnabled(!empty);
  menu.exec(ui_->grdDoc->viewport()->mapToGlobal(pos));
}

bool TfmeArchive::eventFilter(QObject* watched, QEvent* event) {
  // Handled keys return true so the grid does not process them too; a plain Delete without Ctrl is
  // passed on.
  if (watched == ui_->grdDoc && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space &&
        ui_->grdDoc->currentIndex().column() == columns_->ColumnOf("SELECTED")) {
      GoToRow(ui_->grdDoc->currentIndex());
      ToggleMark();
      return true;
    }
    if (key->matches(QKeySequence::Copy) && CopiesGoods(folder_.kind())) {
      RunGuarded([this] { CopyGoods(); });
      return true;
    }
    if (key->key() == Qt::Key_Delete && key->modifiers() & Qt::ControlModifier) {
      DeleteCurrent();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace ks
