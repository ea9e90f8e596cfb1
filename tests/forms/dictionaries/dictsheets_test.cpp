// The dictionary tabs as a user meets them: a goods dictionary of 50,000
// rows opens on one chunk and an edit reads only the rows in view; every
// tab shows its commands as buttons with mnemonics, the grid answers
// Insert, F2, Enter and Delete, Ctrl+F searches, a title click sorts where
// a tag allows, the row count is shown, titles are not cut, amounts have
// two decimals, a red number says why, built-in positions offer no edit or
// delete, and destructive questions start on the safe button.
#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <set>

#include "base/keytext.h"
#include "base/settingkeys.h"
#include "base/userinterface.h"
#include "documents/kinds.h"
#include "forms/dictionaries/dictcommandbar.h"
#include "forms/dictionaries/dicteditorsqt.h"
#include "forms/dictionaries/dictsheets.h"
#include "forms/main/frmmain.h"
#include "forms/widgets/cbtablemodel.h"
#include "forms/widgets/gridsearch.h"
#include "forms/widgets/qtui.h"
#include "shell/appstate.h"
#include "shell/database.h"
#include "shell/registration.h"
#include "storage/cbfield.h"
#include "storage/deletecheck.h"
#include "storage/engine/table.h"
#include "storage/schema.h"
#include "storage/schemalayout.h"
#include "support/dialogdriver.h"
#include "support/tempdir.h"

namespace ks {
namespace {

using test::Ok;
using test::Type;
using test::WhenShown;

constexpr int kGoods = 50000;
// Record reads a screen may take: the rows in view and the read-ahead.
constexpr int kScreenReads = 150;

// Types text key by key (Cyrillic included), as a user would.
void TypeKeys(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

QString GoodsName(int i) { return QStringLiteral("Товар %1").arg(i, 5, 10, QLatin1Char('0')); }

// MODEL.DBF with `rows` goods items "Товар 00001"... priced i * 10.5,
// written straight into the data folder before it is opened.
void WriteGoods(const std::filesystem::path& folder, int rows) {
  std::filesystem::create_directories(folder);
  const TTableDef& def = *TableDefByName("MODEL");
  const auto fields = DbfFieldsOf(def);
  const auto path = folder / "MODEL.DBF";
  engine::Table::Create(path, fields, {});
  {
    auto table = engine::Table::Open(path);
    const auto put = [&](const char* name, const Value& v) {
      const int i = table->FieldIndex(name);
      const engine::DbfField& f = fields[size_t(i)];
      table->SetFieldBytes(i, WriteFieldText(v, f.name, f.type, f.width, f.decimals));
    };
    for (int i = 1; i <= rows; ++i) {
      table->AppendStart();
      put("UID", Value(i));
      put("FNAME", Value(GoodsName(i).toStdString()));
      put("PRICE", Value(i * 10.5));
      put("NSP", Value(true));
      QCOMPARE(table->Append(), engine::kResultOk);
    }
  }
  engine::Table::CreateIndex(path, def.tags);
}

QString Text(TDictGrid* grid, int row, int column) {
  return grid->TableModel()->index(row, column).data().toString();
}

// The mnemonic letter of a caption ("В&ставить" -> "С").
QString Mnemonic(const QString& caption) {
  const qsizetype at = caption.indexOf('&');
  return at >= 0 && at + 1 < caption.size() ? caption.mid(at + 1, 1).toUpper() : QString();
}

}  // namespace

class DictSheetsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { RegisterProgram(); }

  void init() {
    dir_ = std::make_unique<test::TempDir>();
    Settings().Clear();
    App() = AppState{};
    App().program_folder = dir_->path();
    Set(keys::kDatabasePath, (dir_->path() / "DATA").string());
    ui_ = ScriptedUI{};
    SetUI(&ui_);
  }

  void cleanup() {
    window_.reset();
    UnregisterQtDictEditors();
    if (modules_) {
      CloseDatabase();
      SetDataModules(nullptr);
      modules_.reset();
    }
    SetUI(nullptr);
  }

  void aLargeDictionaryOpensOnOneChunkAndAnEditReadsOnlyTheRowsInView() {
    WriteGoods(dir_->path() / "DATA", kGoods);
    Start();
    TDictGrid* grid = ShowTab("shtModel", "grdModel");
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QCoreApplication::processEvents();
    TCBTableModel* model = grid->TableModel();
    QVERIFY(grid->rowAt(grid->viewport()->height() - 2) > 10);  // a screenful shows
    // The first screen: one chunk of record numbers and the rows in view.
    QCOMPARE(model->rowCount(), TCBTableModel::kFetchRows);
    QVERIFY(model->canFetchMore({}));
    QVERIFY2(model->RecordsRead() <= TCBTableModel::kFetchRows + kScreenReads,
             qPrintable(QString::number(model->RecordsRead())));
    QCOMPARE(Text(grid, 0, 0), GoodsName(1));
    QCOMPARE(Text(grid, 39, 1), QString("420,00"));
    QCOMPARE(Bar(grid)->lblDictCount()->text(), RowCountText(TCBTableModel::kFetchRows, false));

    // An edit that moves the row: it takes its place, the rows in view are
    // read again, the table is not.
    grid->setFocus();
    grid->selectRow(5);
    int64_t before = model->RecordsRead();
    WhenShown("TfrmModel", [](QWidget* d) {
      Type(d, "edtName", "Товар 00010а");
      Ok(d);
    });
    Bar(grid)->button(DictCommand::Edit)->click();
    QCoreApplication::processEvents();
    QCOMPARE(Text(grid, 5, 0), GoodsName(7));
    QCOMPARE(Text(grid, 8, 0), GoodsName(10));
    QCOMPARE(Text(grid, 9, 0), QString("Товар 00010а"));
    QCOMPARE(grid->CurrentRow(), 9);
    QCOMPARE(model->rowCount(), TCBTableModel::kFetchRows);
    QVERIFY2(model->RecordsRead() - before <= kScreenReads,
             qPrintable(QString::number(model->RecordsRead() - before)));

    // An insert lands in its place among the rows reached.
    before = model->RecordsRead();
    WhenShown("TfrmModel", [](QWidget* d) {
      Type(d, "edtName", "Товар 00002а");
      Ok(d);
    });
    Bar(grid)->button(DictCommand::Insert)->click();
    QCoreApplication::processEvents();
    QCOMPARE(Text(grid, 2, 0), QString("Товар 00002а"));
    QCOMPARE(grid->CurrentRow(), 2);
    QCOMPARE(model->rowCount(), TCBTableModel::kFetchRows + 1);
    QVERIFY(model->RecordsRead() - before <= kScreenReads);

    // A delete takes its row away; the question names it.
    before = model->RecordsRead();
    ui_.answers = {Answer::Ok};
    Bar(grid)->button(DictCommand::Delete)->click();
    QCoreApplication::processEvents();
    QVERIFY(ui_.WasShown("Удалить товар «Товар 00002а» из справочника ?"));
    QCOMPARE(Text(grid, 2, 0), GoodsName(3));
    QCOMPARE(model->rowCount(), TCBTableModel::kFetchRows);
    QVERIFY(model->RecordsRead() - before <= kScreenReads);

    // A search reaches past the first chunk as far as its match (and the
    // view its next chunk), not to the end.
    auto* field = Bar(grid)->findChild<QLineEdit*>("edtDictSearch");
    TypeKeys(field, "товар 03000");
    QCOMPARE(Text(grid, grid->CurrentRow(), 0), GoodsName(3000));
    QVERIFY(model->canFetchMore({}));
    QVERIFY2(model->rowCount() <= 5 * TCBTableModel::kFetchRows,
             qPrintable(QString::number(model->rowCount())));
  }

  void everyTabShowsItsCommandsAsButtonsWithMnemonics() {
    Start();
    const QStringList common = {"В&ставить", "&Изменить", "&Удалить", "Удалить вс&е", "Пе&чать"};
    for (QWidget* sheet : Sheets()) {
      TDictGrid* grid = sheet->findChild<TDictGrid*>();
      QVERIFY(grid);
      TDictCommandBar* bar = Bar(grid);
      QVERIFY(bar);
      QStringList shown;
      for (QPushButton* b : bar->findChildren<QPushButton*>())
        if (!b->isHidden()) shown << b->text();
      QStringList expected = common;
      if (grid->objectName() == "grdModel") expected.insert(4, "Изменить Н&ДС");
      QCOMPARE(shown, expected);
      QCOMPARE(bar->findChild<QLabel*>("lblDictSearch")->buddy(),
               bar->findChild<QLineEdit*>("edtDictSearch"));
    }
    // The mnemonics of a tab do not clash with each other or with the
    // window's own buttons.
    window_->show();
    TDictGrid* grid = ShowTab("shtCountry", "grdCountry");
    std::set<QString> letters;
    std::vector<std::pair<QWidget*, QString>> captions;
    for (QAbstractButton* b : window_->findChildren<QAbstractButton*>()) captions.emplace_back(b, b->text());
    for (QLabel* l : window_->findChildren<QLabel*>())
      if (l->buddy()) captions.emplace_back(l, l->text());
    for (const auto& [widget, caption] : captions) {
      const QString letter = Mnemonic(caption);
      if (widget->isVisible() && !letter.isEmpty())
        QVERIFY2(letters.insert(letter).second, qPrintable(caption));
    }
    QVERIFY(letters.count("К"));  // "Поис&к:" goes to its field
    // An empty grid offers only "Вставить" and "Печать", and says it is empty.
    TDictCommandBar* bar = Bar(grid);
    QVERIFY(bar->button(DictCommand::Insert)->isEnabled());
    QVERIFY(!bar->button(DictCommand::Edit)->isEnabled());
    QVERIFY(!bar->button(DictCommand::Delete)->isEnabled());
    QVERIFY(!bar->button(DictCommand::DeleteAll)->isEnabled());
    QVERIFY(bar->button(DictCommand::Print)->isEnabled());
    QCOMPARE(bar->lblDictCount()->text(), QString("Записей: 0"));
    // "Печать" prints the tab's list.
    QSignalSpy print(window_.get(), &TfrmMain::dictionaryPrintRequested);
    bar->button(DictCommand::Print)->click();
    QCOMPARE(print.count(), 1);
  }

  void theGridAnswersInsertF2EnterAndDelete() {
    Start();
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    TDictGrid* grid = ShowTab("shtCountry", "grdCountry");
    // Insert adds.
    for (const char* name : {"Китай", "Индия"}) {
      bool done = false;
      WhenShown("TfrmCountry", [&](QWidget* d) {
        Type(d, "edtName", name);
        Ok(d);
        done = true;
      });
      Press(grid, Qt::Key_Insert);
      QVERIFY2(done, name);
    }
    QCOMPARE(grid->TableModel()->rowCount(), 2);
    QCOMPARE(Text(grid, 0, 0), QString("Индия"));
    QCOMPARE(Bar(grid)->lblDictCount()->text(), QString("Записей: 2"));
    // F2 and Enter edit the current row.
    grid->selectRow(1);
    const struct {
      Qt::Key key;
      const char* name;
    } kEdits[] = {{Qt::Key_F2, "Китай"}, {Qt::Key_Return, "КНР"}};
    for (const auto& e : kEdits) {
      QString seen;
      WhenShown("TfrmCountry", [&](QWidget* d) {
        seen = d->findChild<QLineEdit*>("edtName")->text();
        Type(d, "edtName", "КНР");
        Ok(d);
      });
      Press(grid, e.key);
      QCOMPARE(seen, QString(e.name));
    }
    QCOMPARE(Text(grid, 1, 0), QString("КНР"));
    // Delete asks, naming the row, and starts on "Отмена".
    ui_.answers = {Answer::Ok};
    Press(grid, Qt::Key_Delete);
    QCOMPARE(ui_.shown.back().text, std::string("Удалить страну «КНР» из справочника ?"));
    QCOMPARE(ui_.shown.back().preset, Preset::Safe);
    QCOMPARE(grid->TableModel()->rowCount(), 1);
    QCOMPARE(Bar(grid)->lblDictCount()->text(), QString("Записей: 1"));
  }

  void ctrlFSearchesTheCurrentGrid() {
    Start();
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    TDictGrid* grid = ShowTab("shtCountry", "grdCountry");
    for (const char* name : {"Бразилия", "Китай", "Кипр", "Чехия"}) Add(grid, "TfrmCountry", name);
    Focus(grid);
    grid->selectRow(0);
    auto* field = Bar(grid)->findChild<QLineEdit*>("edtDictSearch");
    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
    TypeKeys(field, "ки");  // without regard to case
    QCOMPARE(Text(grid, grid->CurrentRow(), 0), QString("Кипр"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(Text(grid, grid->CurrentRow(), 0), QString("Китай"));
    QTest::keyClick(field, Qt::Key_Return);  // around the end
    QCOMPARE(Text(grid, grid->CurrentRow(), 0), QString("Кипр"));
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(Text(grid, grid->CurrentRow(), 0), QString("Китай"));
    QCOMPARE(field->property("ksNotFound").toBool(), false);
    TypeKeys(field, "зз");
    QCOMPARE(field->property("ksNotFound").toBool(), true);
    QCOMPARE(Text(grid, grid->CurrentRow(), 0), QString("Китай"));  // stays where it was
    QTest::keyClick(field, Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
  }

  void findRowLooksBothWaysAndWrapsAround() {
    QStandardItemModel model(0, 2);
    for (const auto& [name, note] : {std::pair{"Чашка", "фарфор"}, std::pair{"Блюдце", ""},
                                     std::pair{"чайник", "Фарфор"}, std::pair{"Ложка", "сталь"}})
      model.appendRow(
          {new QStandardItem(QString::fromUtf8(name)), new QStandardItem(QString::fromUtf8(note))});
    const struct {
      const char* text;
      std::vector<int> columns;
      int from;
      int step;
      int row;
    } kCases[] = {
        {"ча", {0}, 0, 1, 0},      {"ча", {0}, 1, 1, 2},       {"ча", {0}, 3, 1, 0},
        {"ЧА", {0}, 1, -1, 0},     {"ча", {0}, -1, -1, 2},     {"фарфор", {1}, 1, 1, 2},
        {"фарфор", {0}, 0, 1, -1}, {"сталь", {0, 1}, 0, 1, 3}, {"нет", {0, 1}, 2, 1, -1},
        {"", {0}, 0, 1, -1},
    };
    for (const auto& c : kCases)
      QCOMPARE(FindRow(model, QString::fromUtf8(c.text), c.columns, c.from, c.step), c.row);
  }

  void theBankListSearchOpensOverTheView() {
    QStandardItemModel model(0, 1);
    for (const char* bank : {"ПАО СБЕРБАНК", "БАНК ВТБ (ПАО)", "АО АЛЬФА-БАНК"})
      model.appendRow(new QStandardItem(QString::fromUtf8(bank)));
    QTableView view;
    view.setModel(&model);
    view.resize(400, 300);
    AttachGridSearch(&view);
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_F, Qt::ControlModifier);
    auto* field = view.findChild<QLineEdit*>("edtGridSearch");
    QVERIFY(field);
    QTRY_VERIFY(field->isVisible());
    TypeKeys(field, "втб");
    QCOMPARE(view.currentIndex().row(), 1);
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!field->isVisible());
  }

  void aTitleClickSortsWhereATagAllows() {
    Start();
    window_->show();
    TDictGrid* grid = ShowTab("shtFirm", "grdFirm");
    for (const char* name : {"Лютик", "Астра", "Роза"}) AddFirm(name);
    QCOMPARE(Text(grid, 0, 0), QString("Лютик"));  // in the order of entry
    QHeaderView* header = grid->horizontalHeader();
    QVERIFY(!header->isSortIndicatorShown());
    ClickTitle(grid, 0);
    QCOMPARE((QStringList{Text(grid, 0, 0), Text(grid, 1, 0), Text(grid, 2, 0)}),
             (QStringList{"Астра", "Лютик", "Роза"}));
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), 0);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    // "ИНН" has no tag: the order and the indicator stay.
    const int inn = 3;
    QVERIFY(!grid->TableModel()->CanSortBy(inn));
    ClickTitle(grid, inn);
    QCOMPARE(Text(grid, 0, 0), QString("Астра"));
    QCOMPARE(header->sortIndicatorSection(), 0);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    // The title's tooltip says a click sorts; the grid's current row stays.
    QVERIFY(grid->TableModel()
                ->headerData(0, Qt::Horizontal, Qt::ToolTipRole)
                .toString()
                .contains("упорядочивает"));
    QCOMPARE(grid->TableModel()->headerData(inn, Qt::Horizontal, Qt::ToolTipRole).toString(), QString("ИНН"));
    grid->selectRow(2);
    ClickTitle(grid, 1);
    QCOMPARE(Text(grid, grid->CurrentRow(), 0), QString("Роза"));
  }

  void titlesAreNotCutAmountsHaveTwoDecimalsAndARedNumberSaysWhy() {
    Start();
    window_->show();
    for (QWidget* sheet : Sheets()) {
      TDictGrid* grid = sheet->findChild<TDictGrid*>();
      QHeaderView* header = grid->horizontalHeader();
      header->setSortIndicatorShown(true);  // the widest a title gets
      for (int c = 0; c < header->count(); ++c) {
        QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c),
                 qPrintable(grid->objectName() + " " + QString::number(c)));
        QVERIFY(grid->TableModel()
                    ->headerData(c, Qt::Horizontal, Qt::ToolTipRole)
                    .toString()
                    .startsWith(grid->TableModel()->headerData(c, Qt::Horizontal).toString()));
      }
    }
    TDictGrid* firms = ShowTab("shtFirm", "grdFirm");
    AddFirm("Лютик", {{"INN", "7707083894"},
                      {"BIK", "044525225"},
                      {"RASDEP", "40702810000000000001"},
                      {"CORDEP", "30101810400000000225"}});
    const auto cell = [&](const char* field, int role) {
      for (int c = 0; c < firms->TableModel()->columnCount(); ++c)
        if (firms->dictionary().columns[size_t(c)].field == std::string_view(field))
          return firms->TableModel()->index(0, c).data(role);
      return QVariant();
    };
    QCOMPARE(cell("INN", Qt::ToolTipRole).toString(), QString("контрольное число ИНН не совпадает"));
    QCOMPARE(cell("INN", Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    QCOMPARE(cell("RASDEP", Qt::ToolTipRole).toString(), QString("контрольный ключ не совпадает с БИК"));
    QVERIFY(!cell("CORDEP", Qt::ToolTipRole).isValid());
    QVERIFY(!cell("CORDEP", Qt::ForegroundRole).isValid());
    QVERIFY(!cell("SHRTNAME", Qt::ForegroundRole).isValid());

    TDictGrid* goods = ShowTab("shtModel", "grdModel");
    TCBDataSet& list = *modules_->dict.lists.ByTable("MODEL");
    list.Append();
    list.FieldByName("FNAME").SetAsString("Чашка");
    list.FieldByName("PRICE").SetAsFloat(420);
    list.Post();
    QTRY_COMPARE(goods->TableModel()->rowCount(), 1);  // heard from the drop-downs' object
    QCOMPARE(Text(goods, 0, 1), QString("420,00"));
    // A picture of a tab with its commands, on request.
    if (const QByteArray out = qgetenv("KS_SCREENSHOT_DICT"); !out.isEmpty()) {
      ShowTab("shtFirm", "grdFirm");
      QTest::qWait(200);
      window_->grab().save(QString::fromLocal8Bit(out));
    }
  }

  void builtInPositionsOfferNoEditOrDelete() {
    Start();
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    TDictGrid* grid = ShowTab("shtDuties", "grdDuties");
    Add(grid, "TfrmDuties", "Сторож");
    TDictCommandBar* bar = Bar(grid);
    int own = -1;
    for (int row = 0; row < grid->TableModel()->rowCount(); ++row) {
      grid->selectRow(row);
      const bool built_in = grid->CurrentUid() < 0;
      if (!built_in) own = row;
      QCOMPARE(bar->button(DictCommand::Edit)->isEnabled(), !built_in);
      QCOMPARE(bar->button(DictCommand::Delete)->isEnabled(), !built_in);
      QVERIFY(bar->button(DictCommand::DeleteAll)->isEnabled());
    }
    QVERIFY(own >= 0);
    // On a built-in row the keys and the pop-up menu do nothing and say nothing.
    grid->selectRow(own == 0 ? 1 : 0);
    Sheets_()->SetTarget(grid);
    Focus(grid);
    ui_.shown.clear();
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClick(grid, Qt::Key_Delete);
    Sheets_()->Edit();
    Sheets_()->Delete();
    QVERIFY(ui_.shown.empty());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(grid->TableModel()->rowCount(), 4);
    QVERIFY(!Sheets_()->menu()->findChild<QAction*>("mitDictEdit")->isEnabled());
    QVERIFY(!Sheets_()->menu()->findChild<QAction*>("mitDictDelete")->isEnabled());
    // "Удалить все" keeps them and says so.
    ui_.answers = {Answer::Yes};
    bar->button(DictCommand::DeleteAll)->click();
    QCOMPARE(ui_.shown[0].preset, Preset::Safe);
    QVERIFY(ui_.WasShown(
        "Удалено записей: 1.\nОставлено записей: 3, из них\n– встроены в программу и не удаляются: 3"));
    QCOMPARE(grid->TableModel()->rowCount(), 3);
  }

  // The real message boxes: the delete questions start on the button that
  // keeps the data.
  void destructiveQuestionsStartOnTheSafeButton() {
    Start();
    QtUserInterface qt_ui;
    qt_ui.SetParentWindow(window_.get());
    SetUI(&qt_ui);
    window_->show();
    TDictGrid* grid = ShowTab("shtCountry", "grdCountry");
    Add(grid, "TfrmCountry", "Китай");
    grid->selectRow(0);
    QString text;
    bool safe = false;
    WhenShown({}, [&](QWidget* w) {
      auto* box = static_cast<QMessageBox*>(w);
      text = box->text();
      safe = box->defaultButton() == box->button(QMessageBox::Cancel);
      box->defaultButton()->click();
    });
    Bar(grid)->button(DictCommand::Delete)->click();
    QCOMPARE(text, QString("Удалить страну «Китай» из справочника ?"));
    QVERIFY(safe);
    QCOMPARE(grid->TableModel()->rowCount(), 1);  // the default kept it

    WhenShown({}, [&](QWidget* w) {
      auto* box = static_cast<QMessageBox*>(w);
      text = box->text();
      safe = box->defaultButton() == box->button(QMessageBox::No);
      box->defaultButton()->click();
    });
    Bar(grid)->button(DictCommand::DeleteAll)->click();
    QCOMPARE(text, QString("Удалить все записи справочника?"));
    QVERIFY(safe);
    QCOMPARE(grid->TableModel()->rowCount(), 1);
    SetUI(&ui_);
  }

 private:
  void Start() {
    modules_ = std::make_unique<TDataModules>();
    SetDataModules(modules_.get());
    QCOMPARE(OpenDatabase(), int{kOpenOk});
    window_ = std::make_unique<TfrmMain>(Kinds(), MainWindowHost{});
    window_->resize(1100, 700);
    RegisterQtDictEditors(*modules_, Kinds(), window_.get());
    InstallDictionarySheets(*window_, *modules_, Kinds());
  }

  TDictSheets* Sheets_() const { return window_->findChild<TDictSheets*>("dictSheets"); }
  TDictGrid* Grid(const char* name) const { return Sheets_()->Grid(name); }
  TDictCommandBar* Bar(TDictGrid* grid) const { return Sheets_()->Bar(grid); }

  std::vector<QWidget*> Sheets() const {
    std::vector<QWidget*> out;
    QTabWidget* tabs = window_->DictionaryTabs();
    for (int i = 0; i < tabs->count(); ++i) out.push_back(tabs->widget(i));
    return out;
  }

  // Brings the dictionaries page and one of its tabs to the front.
  TDictGrid* ShowTab(const char* sheet, const char* grid) {
    window_->DocumentTabs()->setCurrentWidget(window_->findChild<QWidget*>("shtDict"));
    window_->DictionaryTabs()->setCurrentWidget(window_->DictionarySheet(sheet));
    QCoreApplication::processEvents();
    return Grid(grid);
  }

  // "Вставить" with a name typed into the editor.
  void Add(TDictGrid* grid, const char* editor, const char* name) {
    bool done = false;
    WhenShown(editor, [&](QWidget* d) {
      Type(d, "edtName", name);
      Ok(d);
      done = true;
    });
    Bar(grid)->button(DictCommand::Insert)->click();
    QVERIFY2(done, editor);
    QCoreApplication::processEvents();
  }

  // A firm posted through the drop-downs' object, as another window would.
  void AddFirm(const char* name, const std::vector<std::pair<const char*, const char*>>& fields = {}) {
    const int before = Grid("grdFirm")->TableModel()->rowCount();
    TCBDataSet& firms = *modules_->dict.lists.ByTable("FIRM");
    firms.Append();
    firms.FieldByName("SHRTNAME").SetAsString(name);
    firms.FieldByName("FULLNAME").SetAsString(name);
    firms.FieldByName("FSELF").SetAsBoolean(false);
    for (const auto& [field, value] : fields) firms.FieldByName(field).SetAsString(value);
    firms.Post();
    QTRY_COMPARE(Grid("grdFirm")->TableModel()->rowCount(), before + 1);  // the notice was heard
  }

  // A key on the grid once it has the focus back (a closed dialog gives it
  // back when the window is active again).
  void Press(TDictGrid* grid, Qt::Key key) {
    Focus(grid);
    QTest::keyClick(grid, key);
  }

  // The window active again (the offscreen platform does not give it back
  // after a dialog) and the focus in `widget`.
  void Focus(QWidget* widget) {
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    widget->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), widget);
  }

  void ClickTitle(TDictGrid* grid, int logical) {
    QHeaderView* header = grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(logical) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
  }

  std::unique_ptr<test::TempDir> dir_;
  ScriptedUI ui_;
  std::unique_ptr<TDataModules> modules_;
  std::unique_ptr<TfrmMain> window_;
};

}  // namespace ks

QTEST_MAIN(ks::DictSheetsTest)
#include "dictsheets_test.moc"
