#include "forms/dictionaries/dictsheets.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

#include "base/settings.h"
#include "base/userinterface.h"
#include "dictionaries/dictdescriptors.h"
#include "dictionaries/dictevents.h"
#include "dictionaries/dictrules.h"
#include "forms/dictionaries/frmchangends.h"
#include "forms/main/frmmain.h"
#include "forms/widgets/dictcombo.h"
#include "forms/widgets/guarded.h"
#include "service/bankimport.h"
#include "shell/appstate.h"
#include "shell/gridlayout.h"
#include "storage/datamodules.h"

namespace ks {
namespace {

constexpr const char* kForm = "frmMain";
const QString kRowMime = QString::fromLatin1(kRowClipboardFormat);  // the registered row format

// A dictionary's columns, stored and calculated, as its grid shows them:
// stored numbers to the right, checked numbers that fail their check red
// with the reason as the tooltip.
class TDictColumns : public IColumnProvider {
 public:
  TDictColumns(const std::vector<DictColumn>& columns, TCBDataSet& dataset, TdtmFind& find)
      : columns_(columns), find_(find) {
    for (const DictColumn& c : columns_) {
      const TCBField* f = IsCalculatedColumn(c.field) ? nullptr : dataset.FindField(c.field);
      const bool number = f && (f->DataType() == FieldType::Integer || f->DataType() == FieldType::Float);
      alignments_.push_back((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
  }
  int ColumnCount() const override { return static_cast<int>(columns_.size()); }
  QString Title(int column) const override { return QString::fromUtf8(columns_[size_t(column)].title); }
  Qt::Alignment Alignment(int column) const override { return alignments_[size_t(column)]; }
  QVariant Value(int column, TCBDataSet& row) const override {
    const DictColumn& c = columns_[size_t(column)];
    return QString::fromStdString(DictColumnText(c, DictColumnValue(c, row, find_)));
  }
  QString Warning(int column, TCBDataSet& row) const override {
    return QString::fromStdString(DictColumnWarning(columns_[size_t(column)], row));
  }
  std::string SortTag(int column) const override { return columns_[size_t(column)].tag; }

 private:
  const std::vector<DictColumn>& columns_;
  TdtmFind& find_;
  std::vector<Qt::Alignment> alignments_;
};

}  // namespace

// --- TDictGrid -------------------------------------------------------------------------------------

TDictGrid::TDictGrid(const DictDescriptor& dictionary, TDataModules& m, QWidget* parent)
    : QTableView(parent),
      dictionary_(dictionary),
      dataset_(*m.dict.grids.ByTable(dictionary.table)),
      find_(m.find) {
  setObjectName(dictionary.grid);
  model_ = new TCBTableModel(dataset_, std::make_unique<TDictColumns>(dictionary.columns, dataset_, find_),
                             TCBTableModel::kDefaultCacheRows, this);
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setContextMenuPolicy(Qt::CustomContextMenu);
  setAlternatingRowColors(true);
  verticalHeader()->setVisible(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  QHeaderView* header = horizontalHeader();
  header->setSectionsMovable(true);
  header->setStretchLastSection(true);
  header->setSectionsClickable(true);
  header->setTextElideMode(Qt::ElideRight);  // a narrowed title keeps its tooltip
  FitColumnsToTitles();
  ShowSortIndicator();
  connect(header, &QHeaderView::sectionClicked, this, [this](int logical) {
    SortByColumn(logical);
    ShowSortIndicator();
  });
}

// Each column at least as wide as its title with a sort indicator, which
// any column that sorts may come to show.
void TDictGrid::FitColumnsToTitles() {
  QHeaderView* header = horizontalHeader();
  header->setSortIndicatorShown(true);
  for (int i = 0; i < static_cast<int>(dictionary_.columns.size()); ++i)
    setColumnWidth(i, std::max(dictionary_.columns[size_t(i)].width, header->sectionSizeHint(i)));
}

void TDictGrid::ShowSortIndicator() {
  const int column = model_->SortColumn();
  horizontalHeader()->setSortIndicatorShown(column >= 0);
  horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
}

bool TDictGrid::SortByColumn(int column) {
  if (Busy() || !model_->CanSortBy(column)) return false;
  const int64_t uid = CurrentUid();
  const bool sorted = model_->SortBy(column);
  ShowSortIndicator();
  if (uid) SelectUid(uid);
  return sorted;
}

std::vector<DictColumn> TDictGrid::VisibleColumns() const {
  std::vector<DictColumn> out;
  const QHeaderView* header = horizontalHeader();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (!header->isSectionHidden(logical)) {
      DictColumn c = dictionary_.columns[size_t(logical)];
      c.width = header->sectionSize(logical);
      out.push_back(c);
    }
  }
  return out;
}

int TDictGrid::CurrentRow() const {
  const QModelIndex index = currentIndex();
  return index.isValid() ? index.row() : -1;
}

int64_t TDictGrid::CurrentUid() const {
  const Value uid = model_->FieldValueAt(CurrentRow(), "UID");
  return uid.IsNull() ? 0 : uid.AsInt();
}

bool TDictGrid::CurrentIsBuiltIn() const {
  return dictionary_.built_in_below_zero && CurrentRow() >= 0 && CurrentUid() < 0;
}

bool TDictGrid::Busy() const { return dataset_.Active() && dataset_.State() != DataSetState::Browse; }

bool TDictGrid::Position(int row) {
  const uint32_t recno = model_->RecNoAt(row);
  if (!recno || !dataset_.Active()) return false;
  dataset_.SetRecNo(recno);
  return dataset_.RecNo() == recno;
}

// Through the index, never through the rows: the record of the UID, then
// its row, reached as far as needed.
int TDictGrid::RowOfUid(int64_t uid) {
  const uint32_t recno = RecNoOfUid(find_, dictionary_.table, uid);
  return recno ? model_->FetchRowOf(recno) : -1;
}

bool TDictGrid::SelectUid(int64_t uid) {
  const int row = RowOfUid(uid);
  if (row >= 0) selectRow(row);
  return row >= 0;
}

void TDictGrid::SelectNear(int row) {
  model_->FetchRows(row + 1);
  if (model_->rowCount() > 0) selectRow(std::clamp(row, 0, model_->rowCount() - 1));
}

void TDictGrid::ScheduleReload() {
  if (reload_pending_) return;
  reload_pending_ = true;
  QTimer::singleShot(0, this, [this] {
    reload_pending_ = false;
    Reload();
  });
}

void TDictGrid::Reload() {
  // Reading the object while a row of it is edited would lose the edit.
  if (Busy()) {
    ScheduleReload();
    return;
  }
  const int64_t uid = CurrentUid();
  const int row = CurrentRow();
  model_->Refresh();
  ShowSortIndicator();  // a reopened table is back on its first tag
  if (SelectUid(uid)) return;
  // A row that is gone gives way to its neighbour.
  SelectNear(row);
}

void TDictGrid::RecordChanged(uint32_t recno) {
  if (Busy())
    ScheduleReload();
  else
    model_->RecordChanged(recno);
}

void TDictGrid::RecordRemoved(uint32_t recno) { model_->RecordRemoved(recno); }

void TDictGrid::ReadLayout() {
  QHeaderView* header = horizontalHeader();
  const auto& columns = dictionary_.columns;
  for (const ColumnLayout& c : ReadGridLayout(Settings(), kForm, objectName().toStdString())) {
    for (int logical = 0; logical < static_cast<int>(columns.size()); ++logical) {
      if (c.field != columns[size_t(logical)].field) continue;
      if (c.index >= 0 && c.index < header->count())
        header->moveSection(header->visualIndex(logical), c.index);
      if (c.width < 0)
        header->hideSection(logical);
      else {
        header->showSection(logical);
        header->resizeSection(logical, c.width);
      }
    }
  }
}

void TDictGrid::WriteLayout() const {
  const QHeaderView* header = horizontalHeader();
  std::vector<ColumnLayout> layout;
  const auto& columns = dictionary_.columns;
  for (int logical = 0; logical < static_cast<int>(columns.size()); ++logical)
    layout.push_back({columns[size_t(logical)].field, header->visualIndex(logical),
                      header->isSectionHidden(logical) ? -1 : header->sectionSize(logical)});
  WriteGridLayout(Settings(), kForm, objectName().toStdString(), layout);
}

void TDictGrid::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  emit focused(this);
}

// --- TDictSheets -------------------------------------------------------------------------------------

TDictSheets::TDictSheets(TfrmMain& window, TDataModules& m, const KindRegistry& kinds)
    : QObject(&window), window_(window), modules_(m), kinds_(kinds) {
  setObjectName("dictSheets");
  BuildMenu();
  for (const DictDescriptor& info : Dictionaries()) {
    QWidget* sheet = window.DictionarySheet(QString::fromUtf8(info.sheet));
    if (sheet && *info.sheet) AddGrid(info, sheet);
  }
  if (!grids_.empty()) target_ = grids_.front();
  // The people tab starts with the firm the firms tab stands on.
  if (TDictGrid* firms = Grid("grdFirm"); firms && lcbPeopleFirm_) {
    if (firms->TableModel()->rowCount() > 0) firms->selectRow(0);
    lcbPeopleFirm_->SetValue(firms->CurrentUid());
  }
  LimitPeople();

  // A change made elsewhere (a drop-down, another tab's editor, an import)
  // reads the grid again; the grid's own commands place their rows
  // themselves.
  listener_ = DictionaryEvents().Add([this](std::string_view table) {
    for (TDictGrid* grid : grids_)
      if (table.empty() || (table == grid->dictionary().table && !grid->ChangingItself()))
        grid->ScheduleReload();
  });
  connect(window.DocumentTabs(), &QTabWidget::currentChanged, this, [this](int index) {
    if (auto* sheet = qobject_cast<TDocSheet*>(window_.DocumentTabs()->widget(index)))
      last_kind_ = sheet->kind().type;
  });
  window.installEventFilter(this);

  QAction* import = window.ServiceMenu()->addAction(QStringLiteral("Импорт справочника банков"));
  import->setObjectName("mitServiceBankImport");
  connect(import, &QAction::triggered, this, [this] { RunGuarded([this] { ImportBanks(); }); });
}

// A tab's contents: the firm chooser (people), the command row, the grid.
void TDictSheets::AddGrid(const DictDescriptor& info, QWidget* sheet) {
  auto* layout = qobject_cast<QBoxLayout*>(sheet->layout());
  if (std::string_view(info.table) == "PEOPLE") AddPeopleFirmChooser(sheet, layout);
  auto* grid = new TDictGrid(info, modules_, sheet);
  auto* bar = new TDictCommandBar(grid, std::string_view(info.table) == "MODEL", sheet);
  layout->addWidget(bar);
  layout->addWidget(grid);
  grid->ReadLayout();
  grids_.push_back(grid);
  bars_.push_back(bar);

  connect(bar, &TDictCommandBar::triggered, this, [this, grid](DictCommand command) {
    SetTarget(grid);
    RunGuarded([this, command] { Run(command); });
  });
  connect(grid, &TDictGrid::focused, this, &TDictSheets::SetTarget);
  connect(grid, &QWidget::customContextMenuRequested, this,
          [this, grid](const QPoint& p) { ShowMenu(grid, grid->viewport()->mapToGlobal(p)); });
  // A double click edits, as "Изменить" does where it is offered.
  connect(grid, &QAbstractItemView::doubleClicked, this, [bar] {
    if (bar->action(DictCommand::Edit)->isEnabled()) bar->action(DictCommand::Edit)->trigger();
  });
  const auto update = [this, grid] { UpdateCommands(grid); };
  TCBTableModel* model = grid->TableModel();
  connect(model, &QAbstractItemModel::rowsInserted, this, update);
  connect(model, &QAbstractItemModel::rowsRemoved, this, update);
  connect(model, &QAbstractItemModel::modelReset, this, update);
  connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, update);
  UpdateCommands(grid);

  auto* copy = new QAction(grid);
  copy->setShortcut(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WidgetShortcut);
  connect(copy, &QAction::triggered, this, [this, grid] {
    SetTarget(grid);
    RunGuarded([this] { CopyRows(); });
  });
  auto* paste = new QAction(grid);
  paste->setShortcut(QKeySequence::Paste);
  paste->setShortcutContext(Qt::WidgetShortcut);
  connect(paste, &QAction::triggered, this, [this, grid] {
    SetTarget(grid);
    RunGuarded([this] { PasteRows(); });
  });
  grid->addActions({copy, paste});
}

void TDictSheets::AddPeopleFirmChooser(QWidget* sheet, QBoxLayout* layout) {
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("&Фирма :"), sheet);
  label->setObjectName("lblPeopleFirm");
  lcbPeopleFirm_ = new TDictComboBox(sheet);
  lcbPeopleFirm_->setObjectName("lcbPeopleFirm");
  lcbPeopleFirm_->SetSource(modules_.dict.lists.ByTable("FIRM"), "SHRTNAME", {},
                            EditorContext{.own_firm = true});
  lcbPeopleFirm_->setMinimumWidth(240);
  label->setBuddy(lcbPeopleFirm_);
  row->addWidget(label);
  row->addWidget(lcbPeopleFirm_, 1);
  row->addStretch(1);
  layout->addLayout(row);
  connect(lcbPeopleFirm_, &TDictComboBox::valueChanged, this, &TDictSheets::LimitPeople);
}

TDictSheets::~TDictSheets() {
  if (listener_) DictionaryEvents().Remove(listener_);
}

TDictGrid* TDictSheets::Grid(const QString& name) const {
  for (TDictGrid* g : grids_)
    if (g->objectName() == name) return g;
  return nullptr;
}

TDictCommandBar* TDictSheets::Bar(const TDictGrid* grid) const {
  const auto it = std::find(grids_.begin(), grids_.end(), grid);
  return it == grids_.end() ? nullptr : bars_[size_t(it - grids_.begin())];
}

void TDictSheets::SetTarget(TDictGrid* grid) {
  target_ = grid;
  if (grid) UpdateCommands(grid);
}

void TDictSheets::BuildMenu() {
  pumDictGrid_ = new QMenu(&window_);
  pumDictGrid_->setObjectName("pumDictGrid");
  const struct {
    const char* name;
    const char* caption;
    void (TDictSheets::*command)();
  } kItems[] = {{"mitDictInsert", "Вставить", &TDictSheets::Insert},
                {"mitDictEdit", "Изменить", &TDictSheets::Edit},
                {"mitDictDelete", "Удалить", &TDictSheets::Delete},
                {"mitDictDeleteAll", "Удалить все", &TDictSheets::DeleteAll},
                {"mitChangeNDS", "Изменить НДС", &TDictSheets::ChangeNds}};
  for (const auto& item : kItems) {
    QAction* a = pumDictGrid_->addAction(QString::fromUtf8(item.caption));
    a->setObjectName(item.name);
    const auto command = item.command;
    connect(a, &QAction::triggered, this,
            [this, command] { RunGuarded([this, command] { (this->*command)(); }); });
    if (std::string_view(item.name) == "mitChangeNDS") mitChangeNDS_ = a;
  }
}

void TDictSheets::ShowMenu(TDictGrid* grid, const QPoint& global) {
  SetTarget(grid);
  UpdateCommands(grid);
  pumDictGrid_->popup(global);
}

// "Изменить" and "Удалить" need a row that is not built in, "Удалить все"
// a row; the pop-up menu follows the grid it is shown for.
void TDictSheets::UpdateCommands(TDictGrid* grid) {
  const bool rows = grid->TableModel()->rowCount() > 0;
  const bool changeable = rows && grid->CurrentRow() >= 0 && !grid->CurrentIsBuiltIn();
  Enable(grid, DictCommand::Edit, changeable);
  Enable(grid, DictCommand::Delete, changeable);
  Enable(grid, DictCommand::DeleteAll, rows);
  if (TDictCommandBar* bar = Bar(grid)) bar->ShowCount(*grid->TableModel());
  if (grid == target_) mitChangeNDS_->setVisible(std::string_view(grid->dictionary().table) == "MODEL");
}

void TDictSheets::Enable(TDictGrid* grid, DictCommand command, bool on) {
  if (TDictCommandBar* bar = Bar(grid)) bar->action(command)->setEnabled(on);
  static const std::pair<DictCommand, const char*> kMenu[] = {{DictCommand::Edit, "mitDictEdit"},
                                                              {DictCommand::Delete, "mitDictDelete"},
                                                              {DictCommand::DeleteAll, "mitDictDeleteAll"}};
  if (grid != target_) return;
  for (const auto& [c, name] : kMenu)
    if (c == command) pumDictGrid_->findChild<QAction*>(name)->setEnabled(on);
}

EditorContext TDictSheets::ContextFor(const TDictGrid& grid, bool inserting) const {
  EditorContext context;
  context.from_dictionary_tab = true;
  context.preferred_kind = last_kind_;
  context.firm = lcbPeopleFirm_ ? lcbPeopleFirm_->Value() : 0;
  TCBDataSet& ds = grid.dataset();
  context.own_firm = std::string_view(grid.dictionary().table) != "FIRM" || inserting ||
                     ds.FieldByName("FSELF").IsNull() || ds.FieldByName("FSELF").AsBoolean();
  return context;
}

void TDictSheets::Run(DictCommand command) {
  static const std::pair<DictCommand, void (TDictSheets::*)()> kCommands[] = {
      {DictCommand::Insert, &TDictSheets::Insert},       {DictCommand::Edit, &TDictSheets::Edit},
      {DictCommand::Delete, &TDictSheets::Delete},       {DictCommand::DeleteAll, &TDictSheets::DeleteAll},
      {DictCommand::ChangeNds, &TDictSheets::ChangeNds}, {DictCommand::Print, &TDictSheets::Print}};
  for (const auto& [c, run] : kCommands)
    if (c == command) (this->*run)();
}

void TDictSheets::Insert() {
  if (!target_) return;
  TCBDataSet& ds = target_->dataset();
  int64_t uid = -1;
  {
    const TDictGrid::OwnChange own(*target_);
    ds.Append();
    const EditorContext context = ContextFor(*target_, true);
    if (std::string_view(target_->dictionary().table) == "PEOPLE" && context.firm)
      ds.FieldByName("FIRMID").SetAsInteger(context.firm);
    uid = OpenDictEditor(ds, context);
  }
  if (uid <= 0) return;
  const bool here = ds.State() == DataSetState::Browse && ds.FieldByName("UID").AsInteger() == uid;
  target_->RecordChanged(here ? ds.RecNo() : RecNoOfUid(modules_.find, target_->dictionary().table, uid));
  target_->SelectUid(uid);
}

void TDictSheets::Edit() {
  if (!target_ || target_->CurrentIsBuiltIn() || !target_->Position(target_->CurrentRow())) return;
  TCBDataSet& ds = target_->dataset();
  const uint32_t recno = ds.RecNo();
  int64_t uid = -1;
  {
    const TDictGrid::OwnChange own(*target_);
    ds.Edit();
    uid = OpenDictEditor(ds, ContextFor(*target_, false));
  }
  if (uid <= 0) return;
  target_->RecordChanged(recno);
  target_->SelectUid(uid);
}

// The deletion check asks, naming the row, with "Отмена" as the default.
void TDictSheets::Delete() {
  if (!target_ || target_->CurrentIsBuiltIn()) return;
  const int row = target_->CurrentRow();
  if (!target_->Position(row)) return;
  const uint32_t recno = target_->dataset().RecNo();
  {
    const TDictGrid::OwnChange own(*target_);
    target_->dataset().Delete();
  }
  target_->RecordRemoved(recno);
  target_->SelectNear(row);
}

void TDictSheets::DeleteAll() {
  if (!target_ || target_->TableModel()->rowCount() == 0) return;
  if (!UI().ConfirmDestructive("Удалить все записи справочника?")) return;
  DeleteAllResult result;
  {
    const TDictGrid::OwnChange own(*target_);
    result = DeleteEveryRow(target_->dataset());
  }
  target_->Reload();
  UI().ShowInfo(DeleteAllReport(result));
}

void TDictSheets::ChangeNds() {
  TDictGrid* models = Grid("grdModel");
  TDictGrid* groups = Grid("grdtGroup");
  if (!models) return;
  const int64_t current = models->CurrentUid();
  {
    const TDictGrid::OwnChange own(*models);
    TfrmChangeNDS::Run(modules_, models->dataset(), groups ? groups->CurrentUid() : 0, &window_);
  }
  models->Reload();
  models->SelectUid(current);
}

void TDictSheets::Print() { emit window_.dictionaryPrintRequested(); }

void TDictSheets::CopyRows() {
  if (!target_) return;
  std::vector<uint32_t> recnos;
  for (const QModelIndex& index : target_->selectionModel()->selectedRows())
    recnos.push_back(target_->TableModel()->RecNoAt(index.row()));
  if (recnos.empty() && target_->CurrentRow() >= 0)
    recnos.push_back(target_->TableModel()->RecNoAt(target_->CurrentRow()));
  if (recnos.empty()) return;
  std::sort(recnos.begin(), recnos.end());
  auto* data = new QMimeData;
  data->setData(kRowMime, QByteArray::fromStdString(CopyDictRows(target_->dataset(), recnos, App().dbgid)));
  QApplication::clipboard()->setMimeData(data);
}

void TDictSheets::PasteRows() {
  if (!target_) return;
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data || !data->hasFormat(kRowMime)) return;
  std::optional<int64_t> firm;
  if (lcbPeopleFirm_ && std::string_view(target_->dictionary().table) == "PEOPLE")
    firm = lcbPeopleFirm_->Value();
  std::vector<int64_t> added;
  {
    const TDictGrid::OwnChange own(*target_);
    added = PasteDictRows(target_->dataset(), data->data(kRowMime).toStdString(), App().dbgid, firm);
  }
  target_->Reload();
  if (!added.empty()) target_->SelectUid(added.back());
}

void TDictSheets::ImportBanks() {
  FileQuestion q;
  q.title = "Открытие файла архива";
  q.filter =
      "Справочник банков (bnkseek.dbf bik????.zip)|bnkseek.dbf bik????.zip|"
      "Справочник БИК ED807 (*.xml *.zip)|*.xml *.zip|Таблица DBF (*.dbf)|*.dbf|Все файлы (*.*)|*.*";
  q.folder = App().program_folder.string();
  const std::optional<std::string> file = UI().AskFile(q);
  if (!file) return;
  BankImportResult result;
  try {
    result = ImportBankDirectory(*file, modules_.main.dtbDocumentor, kBankImportTitle);
  } catch (...) {
    RefreshAll();
    throw;
  }
  RefreshAll();
  if (!result.Report().empty()) UI().ShowInfo(result.Report());
}

void TDictSheets::RefreshAll() {
  RefreshAllDictionaries(modules_);
  LimitPeople();  // a reopened table has lost its range
}

void TDictSheets::LimitPeople() {
  TDictGrid* people = Grid("grdPeople");
  if (!people || !lcbPeopleFirm_) return;
  TCBDataSet& ds = people->dataset();
  if (!ds.Active() || ds.State() != DataSetState::Browse) return;
  LimitPeopleToFirm(ds, lcbPeopleFirm_->Value());
  people->Reload();
}

bool TDictSheets::eventFilter(QObject* watched, QEvent* event) {
  // The window closes: the layouts go to the settings before they are written.
  if (watched == &window_ && event->type() == QEvent::Close)
    for (TDictGrid* grid : grids_) grid->WriteLayout();
  return QObject::eventFilter(watched, event);
}

TDictSheets* InstallDictionarySheets(TfrmMain& window, TDataModules& modules, const KindRegistry& kinds) {
  return new TDictSheets(window, modules, kinds);
}

}  // namespace ks
