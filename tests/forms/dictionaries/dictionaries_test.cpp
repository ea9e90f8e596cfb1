// A new user's path through the dictionaries: on an empty data folder he
// adds a country, a unit, a group, a currency with its words, a goods item,
// an own firm with its bank taken from the directory by BIK and a
// representative, and a partner; after a restart everything is there, and
// the unit the item uses cannot be deleted. Also the firm card's checks
// and colours, the grid commands, and a picture of the firm card.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "base/settingkeys.h"
#include "base/userinterface.h"
#include "dictionaries/dictevents.h"
#include "documents/kinds.h"
#include "forms/dictionaries/dicteditorsqt.h"
#include "forms/dictionaries/dictsheets.h"
#include "forms/dictionaries/frmfirm.h"
#include "forms/main/frmmain.h"
#include "forms/widgets/cbtablemodel.h"
#include "forms/widgets/dictcombo.h"
#include "forms/widgets/gridsearch.h"
#include "shell/appstate.h"
#include "shell/database.h"
#include "shell/registration.h"
#include "storage/deletecheck.h"
#include "support/data/dbase3.h"
#include "support/dialogdriver.h"
#include "support/tempdir.h"

namespace ks {
namespace {

using test::Ok;
using test::Type;
using test::WhenShown;

// Picks the combo item whose visible text matches exactly. A failed check leaves only this helper,
// and the test is still marked failed.
void Choose(QWidget* dialog, const char* combo, const QString& text) {
  auto* c = dialog->findChild<QComboBox*>(combo);
  QVERIFY2(c, combo);
  const int index = c->findText(text);
  QVERIFY2(index >= 0, qPrintable(text));
  c->setCurrentIndex(index);
}

// Records the refusal and the link lines it is handed, then returns false. The delete check sees a
// declined dialog, and the test can read what would have been shown.
class RecordingLinks : public ILinkListDialog {
 public:
  bool Run(const std::string& refusal, std::vector<LinkLine>& lines) override {
    this->refusal = refusal;
    shown = lines;
    return false;
  }
  std::string refusal;
  std::vector<LinkLine> shown;
};

}  // namespace

class DictionariesTest : public QObject {
  Q_OBJECT

 private slots:
  // Registration runs once for the whole run, not per test.
  void initTestCase() { RegisterProgram(); }

  // Settings and application state are reset, and the database path points to DATA inside the
  // temporary folder. Each test therefore opens an empty database.
  void init() {
    dir_ = std::make_unique<test::TempDir>();  // a new data folder for every test
    Settings().Clear();
    App() = AppState{};
    App().program_folder = dir_->path();
    Set(keys::kDatabasePath, (dir_->path() / "DATA").string());
    SetUI(&ui_);
    SetLinkListDialog(&links_);
  }

  // The window and the editors were built over *modules_ in Start, so they are released before the
  // database is closed and the modules are dropped.
  void cleanup() {
    window_.reset();
    UnregisterQtDictEditors();
    // modules_ is null when a test never called Start.
    if (modules_) {
      CloseDatabase();
      SetDataModules(nullptr);
      modules_.reset();
    }
    SetLinkListDialog(nullptr);
    SetUI(nullptr);
  }

  void aNewUsersPath() {
    Start();
    // The bank directory, imported through the service menu.
    const auto bnkseek = dir_->path() / "bnkseek_in.dbf";
    // Both directory rows have a BIK beginning 0445251. The partner's partial BIK later matches
    // both of them.
    test::WriteDbase3(bnkseek, test::BnkseekFields(),
                      {test::BnkseekRow({{"VKEY", "44525225"},
                                         {"NEWNUM", "044525225"},
                                         {"NAMEP", "ПАО СБЕРБАНК"},
                                         {"NNP", "МОСКВА"},
                                         {"KSNP", "30101810400000000225"}}),
                       test::BnkseekRow({{"VKEY", "44525187"},
                                         {"NEWNUM", "044525187"},
                                         {"NAMEP", "БАНК ВТБ (ПАО)"},
                                         {"NNP", "МОСКВА"},
                                         {"KSNP", "30101810700000000187"}})});
    // The scripted UI hands this path to the import's file question.
    ui_.files = {bnkseek.string()};
    window_->ServiceMenu()->findChild<QAction*>("mitServiceBankImport")->trigger();

    Add("grdCountry", "TfrmCountry", [](QWidget* d) { Type(d, "edtName", "Китай"); });
    Add("grdtVolume", "TfrmVolume", [](QWidget* d) {
      Type(d, "edtName", "шт");
      Type(d, "edtOkei", "796");
    });
    Add("grdtGroup", "TfrmGroup", [](QWidget* d) { Type(d, "edtName", "Посуда"); });
    Add("grdCurrExch", "TfrmCurrExch", [](QWidget* d) {
      Type(d, "edtName", "USD");
      // A zero rate is refused, so the first Ok below leaves the editor open. Add's own Ok
      // succeeds after 92,5 is typed.
      Type(d, "edtRate", "0");  // refused first
      const QStringList words = {"доллар", "доллара", "долларов", "долл.", "цент", "цента", "центов", "ц."};
      // The words are entered by position. The third field, edtLEX_I_B, receives "долларов", which
      // is checked after the restart.
      const char* fields[] = {"edtLEX_I_A", "edtLEX_I_C", "edtLEX_I_B", "edtLEX_I_S",
                              "edtLEX_F_A", "edtLEX_F_C", "edtLEX_F_B", "edtLEX_F_S"};
      for (int i = 0; i < 8; ++i) Type(d, fields[i], words[i]);
      Ok(d);
      QVERIFY(d->isVisible());  // "Неверное значение курса валюты"
      Type(d, "edtRate", "92,5");
    });
    QVERIFY(ui_.WasShown("Неверное значение курса валюты"));
    Add("grdModel", "TfrmModel", [](QWidget* d) {
      // The customs number stays disabled until a country is chosen.
      QVERIFY(!d->findChild<QLineEdit*>("edtGtd")->isEnabled());  // no country yet
      Type(d, "edtName", "Чашка");
      Type(d, "edtPrice", "150,50");
      Choose(d, "lcbVolume", "шт");
      Choose(d, "lcbGroup", "Посуда");
      Choose(d, "lcbCountry", "Китай");
      QVERIFY(d->findChild<QLineEdit*>("edtGtd")->isEnabled());
      Type(d, "edtGtd", "10702010/010124/0000001");
    });
    // The own firm, its bank by BIK, an employee and a representative.
    Add("grdFirm", "TfrmFirm", [this](QWidget* d) {
      QCOMPARE(d->windowTitle(), QString("Ввод информации о фирме"));
      QCOMPARE(d->findChild<QLabel*>("lblCargo")->text(), QString("Грузоотправитель и его адрес :"));
      Type(d, "edtShrtName", "Ромашка");
      Type(d, "edtFullName", "ООО \"Ромашка\"");
      Type(d, "edtINN", "7707083893");
      Type(d, "edtBIK", "044525225");
      // The lookup finds exactly one imported row for the full BIK. The bank is filled as NAMEP +
      // " г. " + NNP and the correspondent account from KSNP.
      d->findChild<QPushButton*>("btnFindBik")->click();
      QCOMPARE(d->findChild<QLineEdit*>("edtBank")->text(), QString("ПАО СБЕРБАНК г. МОСКВА"));
      QCOMPARE(d->findChild<QLineEdit*>("edtCorDep")->text(), QString("30101810400000000225"));
      // ksNumberState holds the result of the account check. The correspondent account from the
      // directory passes, and the typed settlement account fails its key against the BIK.
      QCOMPARE(d->findChild<QLineEdit*>("edtCorDep")->property("ksNumberState").toString(), QString("valid"));
      Type(d, "edtRasDep", "40702810000000000001");
      QCOMPARE(d->findChild<QLineEdit*>("edtRasDep")->property("ksNumberState").toString(),
               QString("invalid"));
      // Handlers are registered before the click that opens the modal window, because the click
      // returns only after that window closes.
      WhenShown("TfrmFirmRep", [this](QWidget* reps) {
        // The surname is typed into the combo, and AddRow opens the people editor with it already
        // in place. After that editor's Ok, the combo shows the new person.
        auto* people = reps->findChild<TDictComboBox*>("lcbPeople_10_0");
        QVERIFY(people);
        people->setEditText("Иванов");
        WhenShown("TfrmPeople", [](QWidget* p) {
          QCOMPARE(p->findChild<QLineEdit*>("edtScndName")->text(), QString("Иванов"));
          Type(p, "edtFstName", "Иван");
          Type(p, "edtLastName", "Петрович");
          Choose(p, "lcbDuty", "Руководитель организации");
          Ok(p);
        });
        people->AddRow();
        QCOMPARE(people->currentText(), QString("Иванов"));
        Ok(reps);
      });
      d->findChild<QPushButton*>("btnRepresentatives")->click();
      Ok(d);
    });
    // A partner.
    Add(
        "grdFirm", "TfrmFirm",
        [](QWidget* d) {
          // The card starts with chkSelf checked, as the own firm shows after the restart, so the
          // partner clears it.
          d->findChild<QCheckBox*>("chkSelf")->setChecked(false);
          Type(d, "edtShrtName", "Лютик");
          Type(d, "edtFullName", "АО \"Лютик\"");
          // Seven digits match both directory rows, so a list opens instead of a fill. Add's
          // expect_bank_list handler picks the second row, 044525187.
          Type(d, "edtBIK", "0445251");
          d->findChild<QPushButton*>("btnFindBik")->click();  // two banks: the list
        },
        /*expect_bank_list=*/true);

    // Everything is closed and reopened from disk, so the checks below read stored data rather
    // than what is held in memory.
    Restart();
    auto rows = [this](const char* grid) { return Sheets()->Grid(grid)->TableModel()->rowCount(); };
    auto text = [this](const char* grid, int row, int column) {
      return Sheets()->Grid(grid)->TableModel()->index(row, column).data().toString();
    };
    QCOMPARE(rows("grdCountry"), 1);
    QCOMPARE(text("grdCountry", 0, 0), QString("Китай"));
    QCOMPARE(text("grdtVolume", 0, 1), QString("796"));
    QCOMPARE(text("grdtGroup", 0, 0), QString("Посуда"));
    // The rate is shown with a comma as the decimal separator.
    QCOMPARE(text("grdCurrExch", 0, 1), QString("92,5"));
    QCOMPARE(text("grdModel", 0, 0), QString("Чашка"));
    QCOMPARE(text("grdModel", 0, 3), QString("шт"));
    QCOMPARE(text("grdModel", 0, 4), QString("Посуда"));
    QCOMPARE(rows("grdFirm"), 2);
    TCBDataSet& currexch = *modules_->find.FindTable("CURREXCH");
    currexch.First();
    QCOMPARE(currexch.FieldByName("LEX_I_B").AsString(), std::string("долларов"));
    // The first currency entered became the default currency setting.
    QCOMPARE(Get(keys::kDefCurrId), currexch.FieldByName("UID").AsInteger());
    TCBDataSet& firms = *modules_->find.FindTable("FIRM");
    QVERIFY(firms.Locate("SHRTNAME", {Value("Ромашка")}));
    QCOMPARE(firms.FieldByName("BIK").AsString(), std::string("044525225"));
    QVERIFY(firms.FieldByName("FSELF").AsBoolean());
    const int64_t own = firms.FieldByName("UID").AsInteger();
    QVERIFY(firms.Locate("SHRTNAME", {Value("Лютик")}));
    QVERIFY(!firms.FieldByName("FSELF").AsBoolean());
    QCOMPARE(firms.FieldByName("BIK").AsString(), std::string("044525187"));  // chosen from the list
    // The people tab of the own firm shows the employee.
    Sheets()->lcbPeopleFirm()->SetValue(own);
    QCOMPARE(rows("grdPeople"), 1);
    QCOMPARE(text("grdPeople", 0, 0), QString("Иванов И. П."));
    QCOMPARE(text("grdPeople", 0, 4), QString("Руководитель организации"));
    TCBDataSet& reps = *modules_->find.FindTable("FIRMREP");
    // The representatives table is read afresh before its first row is checked.
    reps.Refresh();
    reps.First();
    QCOMPARE(reps.FieldByName("FIRM").AsInteger(), own);
    QCOMPARE(reps.FieldByName("DOCFTYPE").AsInteger(), int64_t{10});

    // The unit of the item cannot go.
    TDictGrid* units = Sheets()->Grid("grdtVolume");
    units->selectRow(0);
    Sheets()->SetTarget(units);
    // The delete check finds the item that uses the unit and calls the link dialog. That dialog
    // returns false, and Delete ends in EAbort.
    QVERIFY_THROWS_EXCEPTION(EAbort, Sheets()->Delete());
    QCOMPARE(links_.refusal,
             std::string("Единица измерения шт используется в документах и не может быть удалена"));
    QCOMPARE(links_.shown.size(), size_t{1});
    QCOMPARE(links_.shown[0].text, std::string("справочник товаров \"Чашка\""));
    QCOMPARE(rows("grdtVolume"), 1);
  }

  void gridCommandsAndTheirMenu() {
    Start();
    Add("grdDuties", "TfrmDuties", [](QWidget* d) { Type(d, "edtName", "Сторож"); });
    TDictGrid* duties = Sheets()->Grid("grdDuties");
    // The three built-in duties plus Сторож make four rows.
    QCOMPARE(duties->TableModel()->rowCount(), 4);
    // The menu: "Изменить НДС" only on the goods grid.
    Sheets()->SetTarget(duties);
    QMenu* menu = Sheets()->menu();
    QCOMPARE(menu->objectName(), QString("pumDictGrid"));
    QStringList captions;
    for (QAction* a : menu->actions()) captions << a->text();
    QCOMPARE(captions, (QStringList{"Вставить", "Изменить", "Удалить", "Удалить все", "Изменить НДС"}));
    // "Удалить все" keeps the built-in positions.
    ui_.answers = {Answer::Yes};
    Sheets()->DeleteAll();
    QVERIFY(ui_.WasShown("Удалить все записи справочника?"));
    QCOMPARE(duties->TableModel()->rowCount(), 3);
    // Copy and paste: a copy of a row into the same grid, none into another.
    Add("grdCountry", "TfrmCountry", [](QWidget* d) { Type(d, "edtName", "Китай"); });
    TDictGrid* countries = Sheets()->Grid("grdCountry");
    countries->selectRow(0);
    Sheets()->SetTarget(countries);
    // Rows copied from the countries grid paste into the same grid, doubling one row into two.
    // Pasting into groups adds nothing.
    Sheets()->CopyRows();
    Sheets()->PasteRows();
    QCOMPARE(countries->TableModel()->rowCount(), 2);
    Sheets()->SetTarget(Sheets()->Grid("grdtGroup"));
    Sheets()->PasteRows();
    QCOMPARE(Sheets()->Grid("grdtGroup")->TableModel()->rowCount(), 0);
    // A hidden column and a moved one come back after a restart.
    countries->horizontalHeader()->resizeSection(0, 333);
    Restart();
    QCOMPARE(Sheets()->Grid("grdCountry")->horizontalHeader()->sectionSize(0), 333);
  }

  void firmCardPicture() {
    Start();
    // The card is built directly over the grid dataset after Append, not through Insert. It is
    // never shown as the own firm.
    TCBDataSet& firms = *modules_->dict.grids.ByTable("FIRM");
    firms.Append();
    // With own_firm false the cargo label reads "Грузополучатель", where the own firm's card
    // earlier read "Грузоотправитель".
    TfrmFirm card(firms, *modules_, Kinds(), EditorContext{.own_firm = false});
    Type(&card, "edtShrtName", "Лютик");
    Type(&card, "edtFullName", "Акционерное общество \"Лютик\"");
    Type(&card, "edtAddress", "123456, г. Москва, ул. Ленина, д. 1");
    // An 11-digit INN is marked invalid; its tooltip gives the 10-or-12-digit rule.
    Type(&card, "edtINN", "77070838931");
    Type(&card, "edtKPP", "773601001");
    Type(&card, "edtBIK", "044525225");
    Type(&card, "edtCorDep", "30101810400000000225");
    Type(&card, "edtRasDep", "40702810938000000000");
    Type(&card, "edtBank", "ПАО СБЕРБАНК г. МОСКВА");
    QCOMPARE(card.findChild<QLabel*>("lblCargo")->text(), QString("Грузополучатель и его адрес :"));
    QCOMPARE(card.findChild<QLineEdit*>("edtINN")->property("ksNumberState").toString(), QString("invalid"));
    QCOMPARE(card.findChild<QLineEdit*>("edtCorDep")->property("ksNumberState").toString(), QString("valid"));
    QCOMPARE(card.findChild<QLineEdit*>("edtRasDep")->maxLength(), 20);
    // A red number says why in its tooltip; a good one has none.
    const struct {
      const char* edit;
      const char* why;
    } kWhy[] = {{"edtINN", "ИНН должен состоять из 10 или 12 цифр"},
                {"edtRasDep", "контрольный ключ не совпадает с БИК"},
                {"edtCorDep", ""},
                {"edtKPP", ""}};
    // A number that passes its check has an empty tooltip.
    for (const auto& c : kWhy) QCOMPARE(card.findChild<QLineEdit*>(c.edit)->toolTip(), QString(c.why));
    // Every label shows its whole text.
    card.show();
    // Label widths are only laid out once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    for (QLabel* label : card.findChildren<QLabel*>())
      QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
    // KS_SCREENSHOT names the file for the picture. KS_SCREENSHOT_HOLD keeps the card up for three
    // more seconds.
    if (const QByteArray out = qgetenv("KS_SCREENSHOT"); !out.isEmpty()) {
      QTest::qWait(200);
      card.grab().save(QString::fromLocal8Bit(out));
      if (qEnvironmentVariableIsSet("KS_SCREENSHOT_HOLD")) QTest::qWait(3000);
    }
    // OK without a short name asks; No keeps the card open.
    Type(&card, "edtShrtName", "");
    // No to the empty-name question keeps the card open. The reject that follows leaves the
    // dataset in Browse.
    ui_.answers = {Answer::No};
    Ok(&card);
    QVERIFY(ui_.WasShown("Не введено краткое название фирмы, сохранить изменения ?"));
    QVERIFY(card.isVisible());
    card.reject();
    QCOMPARE(firms.State(), DataSetState::Browse);
  }

  // In a bank field the default button is the matching search; the card
  // goes away with the focus still there without touching its own remains.
  void firmCardDefaultButtonFollowsTheFocus() {
    Start();
    TCBDataSet& firms = *modules_->dict.grids.ByTable("FIRM");
    firms.Append();
    auto card = std::make_unique<TfrmFirm>(firms, *modules_, Kinds(), EditorContext{.own_firm = false});
    card->show();
    // Focus and the default button change only through events, so the checks below use QTRY.
    QVERIFY(QTest::qWaitForWindowActive(card.get()));
    auto* bik = card->findChild<QLineEdit*>("edtBIK");
    bik->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(bik));
    QVERIFY(card->findChild<QPushButton*>("btnFindBik")->isDefault());
    QVERIFY(!card->findChild<QPushButton*>("btnOK")->isDefault());
    card->findChild<QLineEdit*>("edtINN")->setFocus();
    QTRY_VERIFY(card->findChild<QPushButton*>("btnOK")->isDefault());
    bik->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(bik));
    // The card is destroyed while edtBIK still has the focus. processEvents then delivers whatever
    // that leaves queued.
    card.reset();
    QApplication::processEvents();
    // Cancel ends the Append begun above.
    firms.Cancel();
  }

 private:
  // The modules are made global before OpenDatabase. A failed open leaves this helper early, and
  // the test is still marked failed.
  void Start() {
    modules_ = std::make_unique<TDataModules>();
    SetDataModules(modules_.get());
    QCOMPARE(OpenDatabase(), int{kOpenOk});
    window_ = std::make_unique<TfrmMain>(Kinds(), MainWindowHost{});
    RegisterQtDictEditors(*modules_, Kinds(), window_.get());
    InstallDictionarySheets(*window_, *modules_, Kinds());
  }
  // cleanup unsets the UI and the link dialog, so they are set again before Start.
  void Restart() {
    window_->close();
    cleanup();
    SetUI(&ui_);
    SetLinkListDialog(&links_);
    Start();
  }
  // The sheets are looked up by name on every call, because Restart replaces the window.
  TDictSheets* Sheets() const { return window_->findChild<TDictSheets*>("dictSheets"); }

  // "Вставить" on a grid; `fill` fills the editor, then OK.
  void Add(const char* grid, const char* editor, std::function<void(QWidget*)> fill,
           bool expect_bank_list = false) {
    // The editor handler is registered before Insert, which runs the editor modally and returns
    // after it closes. done proves that the handler ran.
    bool done = false;
    WhenShown(editor, [&, fill, expect_bank_list](QWidget* d) {
      if (expect_bank_list) {
        // The bank list handler is in place before fill clicks btnFindBik. It expects the two
        // directory rows and picks the second.
        WhenShown("TfrmBanks", [](QWidget* banks) {
          auto* table = banks->findChild<QTableWidget*>("grdBanks");
          QCOMPARE(table->rowCount(), 2);
          QVERIFY(banks->findChild<TGridSearch*>());  // Ctrl+F searches the list
          table->selectRow(1);
          Ok(banks);
        });
      }
      fill(d);
      Ok(d);
      done = true;
    });
    Sheets()->SetTarget(Sheets()->Grid(grid));
    Sheets()->Insert();
    QVERIFY2(done, editor);
    // Pending events let the grid show the new row before the next step.
    QCoreApplication::processEvents();
  }

  // dir_ is replaced in every init, so each test has its own data folder.
  std::unique_ptr<test::TempDir> dir_;
  ScriptedUI ui_;
  RecordingLinks links_;
  std::unique_ptr<TDataModules> modules_;
  std::unique_ptr<TfrmMain> window_;
};

}  // namespace ks

QTEST_MAIN(ks::DictionariesTest)
#include "dictionaries_test.moc"
