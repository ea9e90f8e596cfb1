#include "forms/dictionaries/dictsheets.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>

#include "base/settings.h"
#include "base/userinterface.h"
#include "dictionaries/dictevents.h"
#include "dictionaries/dictrules.h"
#include "dictionaries/dictdescriptors.h"
#include "forms/widgets/dictcombo.h"
#include "forms/dictionaries/dictmodel.h"
#include "forms/dictionaries/frmchangends.h"
#include "forms/main/frmmain.h"
#include "forms/widgets/guarded.h"
#include "service/bankimport.h"
#include "shell/appstate.h"
#include "shell/gridlayout.h"
#include "storage/datamodules.h"

namespace ks {
namespace {

constexpr const char* kForm = "frmMain";
const QString kRowMime = QString::fromLatin1(kRowClipboardFormat);  // the registered row format

}  // namespace

// --- TDictGrid -------------------------------------------------------------------------------------

TDictGrid::TDictGrid(const DictDescriptor& dictionary, TDataModules& m, QWidget* parent)
    : QTableView(parent), dictionary_(dictionary) {
  setObjectName(dictionary.grid);
  TCBDataSet& ds = *m.dict.grids.ByTable(dictionary.table);
  model_ = new TDictTableModel(ds, m.find, dictionary.columns, this);
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setContextMenuPolicy(Qt::CustomContextMenu);
  setAlternatingRowColors(true);
  verticalHeader()->setVisible(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setSectionsMovable(true);
  horizontalHeader()->setStretchLastSection(true);
  for (int i = 0; i < static_cast<int>(model_->columns().size()); ++i)
    setColumnWidth(i, model_->columns()[i].width);
}

TCBDataSet& TDictGrid::dataset() const { return model_->dataset(); }

std::vector<DictColumn> TDictGrid::VisibleColumns() const {
  std::vector<DictColumn> out;
  const QHeaderView* header = horizontalHeader();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (!header->isSectionHidden(logical)) {
      DictColumn c = model_->columns()[logical];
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

int64_t TDictGrid::CurrentUid() const { return model_->UidAt(CurrentRow()); }

void TDictGrid::SelectUid(int64_t uid) {
  const int row = model_->RowOfUid(uid);
  if (row >= 0) selectRow(row);
}

void TDictGrid::Reload() {
  const int64_t uid = CurrentUid();
  const int row = CurrentRow();
  model_->Reload();
  if (model_->RowOfUid(uid) >= 0) SelectUid(uid);
  else if (model_->rowCount() > 0) selectRow(std::clamp(row, 0, model_->rowCount() - 1));
}

void TDictGrid::ReadLayout() {
  QHeaderView* header = horizontalHeader();
  const auto& columns = model_->columns();
  for (const ColumnLayout& c : ReadGridLayout(Settings(), kForm, objectName().toStdString())) {
    for (int logical = 0; logical < static_cast<int>(columns.size()); ++logical) {
      if (c.field != columns[logical].field) continue;
      if (c.index >= 0 && c.index < header->count()) header->moveSection(header->visualIndex(logical), c.index);
      if (c.width < 0) header->hideSection(logical);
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
  const auto& columns = model_->columns();
  for (int logical = 0; logical < static_cast<int>(columns.size()); ++logical)
    layout.push_back({columns[logical].field, header->visualIndex(logical),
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
    QWidget* sheet = window.dictionarySheet(QString::fromUtf8(info.sheet));
    if (!sheet || !*info.sheet) continue;
    auto* layout = qobject_cast<QBoxLayout*>(sheet->layout());
    if (std::string_view(info.table) == "PEOPLE") {
      auto* row = new QHBoxLayout;
      auto* label = new QLabel(QStringLiteral("Фирма :"), sheet);
      label->setObjectName("lblPeopleFirm");
      lcbPeopleFirm_ = new TDictComboBox(sheet);
      lcbPeopleFirm_->setObjectName("lcbPeopleFirm");
      lcbPeopleFirm_->SetSource(m.dict.lists.ByTable("FIRM"), "SHRTNAME", {}, EditorContext{.own_firm = true});
      lcbPeopleFirm_->setMinimumWidth(240);
      label->setBuddy(lcbPeopleFirm_);
      row->addWidget(label);
      row->addWidget(lcbPeopleFirm_, 1);
      row->addStretch(1);
      layout->addLayout(row);
      connect(lcbPeopleFirm_, &TDictComboBox::valueChanged, this, &TDictSheets::LimitPeople);
    }
    auto* grid = new TDictGrid(info, m, sheet);
    layout->addWidget(grid);
    grid->ReadLayout();
    grids_.push_back(grid);
    connect(grid, &TDictGrid::focused, this, &TDictSheets::SetTarget);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint& p) { ShowMenu(grid, grid->viewport()->mapToGlobal(p)); });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this, grid] {
      SetTarget(grid);
      if (grid->dictModel()->rowCount() > 0) RunGuarded([this] { Edit(); });
    });
    auto* copy = new QAction(grid);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this, grid] { SetTarget(grid); RunGuarded([this] { CopyRows(); }); });
    auto* paste = new QAction(grid);
    paste->setShortcut(QKeySequence::Paste);
    paste->setShortcutContext(Qt::WidgetShortcut);
    connect(paste, &QAction::triggered, this, [this, grid] { SetTarget(grid); RunGuarded([this] { PasteRows(); }); });
    grid->addActions({copy, paste});
  }
  if (!grids_.empty()) target_ = grids_.front();
  // The people tab starts with the firm the firms tab stands on.
  if (TDictGrid* firms = Grid("grdFirm"); firms && lcbPeopleFirm_) {
    if (firms->dictModel()->rowCount() > 0) firms->selectRow(0);
    lcbPeopleFirm_->SetValue(firms->CurrentUid());
  }
  LimitPeople();

  listener_ = DictionaryEvents().Add([this](std::string_view table) {
    for (TDictGrid* grid : grids_)
      if (table.empty() || table == grid->dictionary().table)
        QMetaObject::invokeMethod(grid, &TDictGrid::Reload, Qt::QueuedConnection);
  });
  connect(window.documentTabs(), &QTabWidget::currentChanged, this, [this](int index) {
    if (auto* sheet = qobject_cast<TDocSheet*>(window_.documentTabs()->widget(index))) last_kind_ = sheet->kind().type;
  });
  window.installEventFilter(this);

  QAction* import = window.serviceMenu()->addAction(QStringLiteral("Импорт справочника банков"));
  import->setObjectName("mitServiceBankImport");
  connect(import, &QAction::triggered, this, [this] { RunGuarded([this] { ImportBanks(); }); });
}

TDictSheets::~TDictSheets() {
  if (listener_) DictionaryEvents().Remove(listener_);
}

TDictGrid* TDictSheets::Grid(const QString& name) const {
  for (TDictGrid* g : grids_)
    if (g->objectName() == name) return g;
  return nullptr;
}

void TDictSheets::SetTarget(TDictGrid* grid) { target_ = grid; }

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
    connect(a, &QAction::triggered, this, [this, command] { RunGuarded([this, command] { (this->*command)(); }); });
    if (std::string_view(item.name) == "mitChangeNDS") mitChangeNDS_ = a;
  }
}

void TDictSheets::ShowMenu(TDictGrid* grid, const QPoint& global) {
  SetTarget(grid);
  const bool rows = grid->dictModel()->rowCount() > 0;
  pumDictGrid_->findChild<QAction*>("mitDictEdit")->setEnabled(rows);
  pumDictGrid_->findChild<QAction*>("mitDictDelete")->setEnabled(rows);
  mitChangeNDS_->setVisible(std::string_view(grid->dictionary().table) == "MODEL");
  pumDictGrid_->popup(global);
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

void TDictSheets::Insert() {
  if (!target_) return;
  TCBDataSet& ds = target_->dataset();
  ds.Append();
  const EditorContext context = ContextFor(*target_, true);
  if (std::string_view(target_->dictionary().table) == "PEOPLE" && context.firm)
    ds.FieldByName("FIRMID").SetAsInteger(context.firm);
  const int64_t uid = OpenDictEditor(ds, context);
  target_->Reload();
  if (uid > 0) target_->SelectUid(uid);
}

void TDictSheets::Edit() {
  if (!target_ || !target_->dictModel()->Position(target_->CurrentRow())) return;
  TCBDataSet& ds = target_->dataset();
  ds.Edit();
  OpenDictEditor(ds, ContextFor(*target_, false));
  target_->Reload();
}

void TDictSheets::Delete() {
  if (!target_ || !target_->dictModel()->Position(target_->CurrentRow())) return;
  try {
    target_->dataset().Delete();
  } catch (...) {
    target_->Reload();
    throw;
  }
  target_->Reload();
}

void TDictSheets::DeleteAll() {
  if (!target_) return;
  if (UI().Ask("Удалить все записи справочника?", MessageKind::Warning, Buttons::YesNo) != Answer::Yes) return;
  DeleteAllRows(target_->dataset());
  target_->Reload();
}

void TDictSheets::ChangeNds() {
  TDictGrid* models = Grid("grdModel");
  TDictGrid* groups = Grid("grdtGroup");
  if (!models) return;
  const int64_t current = models->CurrentUid();
  TfrmChangeNDS::Run(modules_, models->dataset(), groups ? groups->CurrentUid() : 0, &window_);
  models->Reload();
  models->SelectUid(current);
}

void TDictSheets::CopyRows() {
  if (!target_) return;
  std::vector<uint32_t> recnos;
  for (const QModelIndex& index : target_->selectionModel()->selectedRows())
    recnos.push_back(target_->dictModel()->RecNoAt(index.row()));
  if (recnos.empty() && target_->CurrentRow() >= 0) recnos.push_back(target_->dictModel()->RecNoAt(target_->CurrentRow()));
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
  if (lcbPeopleFirm_ && std::string_view(target_->dictionary().table) == "PEOPLE") firm = lcbPeopleFirm_->Value();
  const std::vector<int64_t> added =
      PasteDictRows(target_->dataset(), data->data(kRowMime).toStdString(), App().dbgid, firm);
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
