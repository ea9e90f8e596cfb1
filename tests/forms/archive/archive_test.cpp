// The archive window offscreen: a large folder shows its first screen with
// one chunk of rows fetched; the start folder and tabs; sort arrows on the
// titles; marks with Space and the mark title; the pay filter and
// "Отменить фильтр"; the chosen document; "Экспорт". KS_SHOTS_DIR set: the
// window with "Экспорт" is saved there as a picture.
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include "archive/archivefilter.h"
#include "base/clock.h"
#include "base/date.h"
#include "documents/rowcopy.h"
#include "storage/identifiers.h"
#include "base/userinterface.h"
#include "documents/kinds.h"
#include "forms/archive/fmearchive.h"
#include "forms/archive/fmegoods.h"
#include "forms/archive/fmepayments.h"
#include "forms/archive/frmarchive.h"
#include "forms/archive/frmpayment.h"
#include "forms/widgets/cbtablemodel.h"
#include "forms/widgets/firmlookup.h"
#include "dictionaries/dicteditors.h"
#include "printing/reportdevice.h"
#include "printing/reportmodule.h"
#include "storage/engine/table_batch.h"
#include "support/data/datafolder.h"

namespace ks {

// Each slot gets a fresh DataFolder and kind registry from init. settings_ is cleared and given
// GLOBAL/SESSION 5, and SetUI sends the window's questions to ui_, whose answers a test can queue,
// until cleanup unhooks it.
class ArchiveWindowTest : public QObject {
  Q_OBJECT

  static constexpr int kSchet = 40;

  std::unique_ptr<test::DataFolder> data_;
  KindRegistry kinds_;
  SettingsImage settings_;
  ScriptedUI ui_;

  // Dereferences without a check, so type 40 must be among the kinds RegisterDocumentKinds adds in
  // init.
  const DocKind& Schet() { return *kinds_.ByType(kSchet); }

  // The number is used for both INTNUM and STRNUM. The date is 1 Jan 2024 plus (number*7)%300
  // days: number 5 gives day 35, number 50 gives 350%300 = 50. The UID is read after Post, once
  // the row has been stored.
  int64_t AddDoc(int number, int folder = 0, double sum = 100) {
    TCBDataSet& doc = data_->modules().main.cbtDoc();
    doc.Append();
    doc.FieldByName("FTYPE").SetAsInteger(kSchet);
    doc.FieldByName("INTNUM").SetAsInteger(number);
    doc.FieldByName("STRNUM").SetAsString(std::to_string(number));
    doc.FieldByName("FDATE").SetAsDate(EncodeDate(2024, 1, 1) + (number * 7) % 300);
    doc.FieldByName("FSUM").SetAsFloat(sum);
    doc.FieldByName("FOLDER").SetAsInteger(folder);
    doc.Post();
    return doc.FieldByName("UID").AsInteger();
  }
  // Refresh comes first so marks the window wrote since the last read are counted; rows are
  // counted by walking the table from First to Eof.
  int Marks() {
    TCBDataSet& sel = *data_->modules().find.FindTable("DOCSEL");
    sel.Refresh();
    int n = 0;
    for (sel.First(); !sel.Eof(); sel.Next()) ++n;
    return n;
  }
  // Matches by prefix so that a header carrying a sort arrow, such as "Номер ▲", is still found;
  // gives "?" when no header matches.
  static QString Cell(TfmeArchive& f, int row, const char* title) {
    QAbstractItemModel& m = f.model();
    for (int c = 0; c < m.columnCount(); ++c)
      if (m.headerData(c, Qt::Horizontal).toString().startsWith(title))
        return m.index(row, c).data().toString();
    return "?";
  }
  // Gives -1 when no header matches; an empty title matches every header, so it picks column 0.
  static int Column(TfmeArchive& f, const char* title) {
    QAbstractItemModel& m = f.model();
    for (int c = 0; c < m.columnCount(); ++c)
      if (m.headerData(c, Qt::Horizontal).toString().startsWith(title)) return c;
    return -1;
  }

 private slots:
  void init() {
    data_ = std::make_unique<test::DataFolder>();
    kinds_.Clear();
    RegisterDocumentKinds(kinds_);
    settings_.Clear();
    settings_.WriteInteger("GLOBAL", "SESSION", 5);
    SetUI(&ui_);
  }
  void cleanup() {
    // The UI hook is removed before the data goes, so nothing reaches ui_ while the folder is torn
    // down.
    SetUI(nullptr);
    data_.reset();
  }

  void LargeFolderShowsItsFirstScreenFromOneChunk() {
    // Three chunks of rows, so one fetch can't load the whole folder and Complete() must stay
    // false.
    const int count = TCBTableModel::kFetchRows * 3;
    int64_t early = 0;
    {
      TCBDataSet& doc = data_->modules().main.cbtDoc();
      // The appends run while this batch over the document table is alive; it ends at the closing
      // brace, before the window opens.
      engine::TableBatch batch({doc.table()});
      for (int i = 1; i <= count; ++i) {
        const int64_t uid = AddDoc(i);
        if (i == 5) early = uid;
      }
    }
    // Opened on the fifth document: rows are in number order, so it must be current at row index 4
    // without a second chunk being fetched.
    TfrmArchive window(data_->modules(), settings_, Schet(), early);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TfmeArchive* f = window.frame(kDocumentsFolder);
    QVERIFY(f);
    QCOMPARE(f->model().rowCount(), TCBTableModel::kFetchRows);
    QVERIFY(!f->model().Complete());
    QCOMPARE(Cell(*f, 0, "Номер"), QString("1"));
    QCOMPARE(f->grid()->currentIndex().row(), 4);
    QVERIFY(f->model().CachedRows() <= TCBTableModel::kDefaultCacheRows);
    // The "Документ :" drop-down of "Оплаты" reads the same lazy model: still one chunk.
    window.ShowPayments();
    // The payments tab picks up the folder's current document, the one the window was opened on.
    QCOMPARE(window.payments()->Document(), early);
    QCOMPARE(f->model().rowCount(), TCBTableModel::kFetchRows);
    QVERIFY(!f->model().Complete());
  }

  // A start UID of 0 makes OK return the last document; a document in folder 1 makes the inbox tab
  // appear and start active; Cancel returns -1.
  void StartFolderTabsAndResult() {
    AddDoc(1);
    const int64_t last = AddDoc(2);
    {
      TfrmArchive window(data_->modules(), settings_, Schet(), 0);
      QCOMPARE(window.windowTitle(), QString("Архив счетов"));
      QVERIFY(!window.frame(kInboxFolder));  // "Входящие" hidden while empty
      QVERIFY(!window.findChild<QPushButton*>("btnExport")->isVisibleTo(&window));
      // A zero timer fires only once exec's event loop runs, so the click ends the modal loop that
      // exec starts.
      QTimer::singleShot(0, &window, [&] { window.findChild<QPushButton*>("btnOk")->click(); });
      window.exec();
      QCOMPARE(window.Result(), last);  // UID 0: the last document
    }
    const int64_t received = AddDoc(3, 1);
    TfrmArchive window(data_->modules(), settings_, Schet(), received);
    QVERIFY(window.frame(kInboxFolder));
    QCOMPARE(window.ActiveFrame(), window.frame(kInboxFolder));
    QTimer::singleShot(0, &window, [&] { window.findChild<QPushButton*>("btnCancel")->click(); });
    window.exec();
    QCOMPARE(window.Result(), int64_t{-1});
  }

  // A window without KindSettings is a chooser and offers no print. With settings it prints only
  // the active folder, here the inbox with its single document.
  void PrintIsOfferedWithListSettingsAndPrintsTheActiveFolder() {
    AddDoc(1);
    AddDoc(2);
    const int64_t received = AddDoc(3, 1);
    {
      TfrmArchive chooser(data_->modules(), settings_, Schet(), 0);
      QVERIFY(!chooser.findChild<QPushButton*>("btnPrint")->isVisibleTo(&chooser));
      QVERIFY(!chooser.ListPrint());
    }
    KindSettings list_settings;
    TfrmArchive window(data_->modules(), settings_, Schet(), received, nullptr, &list_settings);
    QVERIFY(window.findChild<QPushButton*>("btnPrint")->isVisibleTo(&window));
    QCOMPARE(window.ActiveFrame(), window.frame(kInboxFolder));
    TdtmReports module;
    RegisterPrintDevices(module);
    ScopedReports scoped(module);
    std::unique_ptr<TArchivePrint> print = window.ListPrint();
    QVERIFY(print);
    // The file name is never opened here; prepare only has to set up the device's master.
    TksReportPrint device(print.get(), "unused.ksr");
    print->prepare(device);
    QVERIFY(device.master);
    QCOMPARE(print->DocumentList().RowCount(), size_t{1});  // the inbox only
    QCOMPARE(print->DocumentList().At(0, 0), Value(received));
    // The dialog's choices land in the settings handed over.
    print->SetReportName("Реестр");
    QCOMPARE(list_settings.list_default_report, std::string("Реестр"));
  }

  // Export shows only when the kind has an archive procedure registered and the window has list
  // settings; a chooser never shows it.
  void ExportIsOfferedForAKindWithAnArchiveProcedureAndHandsOverTheCurrentRow() {
    const int64_t doc = AddDoc(1);
    TdtmReports module;
    RegisterPrintDevices(module);
    ScopedReports scoped(module);
    ExportRequest seen;
    int runs = 0;
    // Stands in for the export wizard: it counts runs and keeps the request so the checks below
    // can read the document handed over.
    module.export_wizard = [&](const ExportRequest& request, TksVarList&) {
      ++runs;
      seen = request;
      return true;
    };
    KindSettings list_settings;
    auto visible = [&](KindSettings* settings) {
      TfrmArchive window(data_->modules(), settings_, Schet(), doc, nullptr, settings);
      return window.findChild<QPushButton*>("btnExport")->isVisibleTo(&window);
    };
    QVERIFY(!visible(&list_settings));  // no procedure for the kind yet
    module.procedures.Register(ProcPrintClass{"TksTest", Schet().type, true, "Тест", "", "", nullptr});
    QVERIFY(!visible(nullptr));  // a chooser
    QVERIFY(visible(&list_settings));

    TfrmArchive window(data_->modules(), settings_, Schet(), doc, nullptr, &list_settings);
    // A picture is saved only when KS_SHOTS_DIR is set; the test doesn't depend on it.
    if (const QByteArray dir = qgetenv("KS_SHOTS_DIR"); !dir.isEmpty()) {
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      window.grab().save(QString::fromUtf8(dir) + "/archive.png");
    }
    window.findChild<QPushButton*>("btnExport")->click();
    QCOMPARE(runs, 1);
    QCOMPARE(seen.doc_type, Schet().type);
    QCOMPARE(seen.doc_uid, doc);
    QVERIFY(seen.document != nullptr);
  }

  // A sum of 100 with 30 already paid proposes the 70 left, shown with a decimal comma as "70,00".
  // Cancel posts nothing, so the second round proposes 70 again; OK then adds the second payment.
  void PayProposesTheUnpaidRestAndShowsTheNewState() {
    const int64_t doc = AddDoc(1, 0, 100);
    TCBDataSet& payment = *data_->modules().find.FindTable("PAYMENT");
    test::DataFolder::AddRow(payment, {{"FDOC", Value(doc)},
                                       {"FCOST", Value(30.0)},
                                       {"FCURR", Value(0)},
                                       {"FDATE", Value::Date(EncodeDate(2024, 3, 1))}});
    TfrmArchive window(data_->modules(), settings_, Schet(), doc);
    window.SetKinds(kinds_);
    TfmeArchive& f = *window.frame(kDocumentsFolder);
    const QString partly = Cell(f, 0, "Оплачено");
    struct Step {
      QDialogButtonBox::StandardButton button;
      QString proposed;
    };
    // Cancel writes nothing; OK posts the rest, and the list reads its state anew.
    for (const Step& step : {Step{QDialogButtonBox::Cancel, "70,00"}, Step{QDialogButtonBox::Ok, "70,00"}}) {
      QString shown;
      // Runs inside the modal payment dialog that PayCurrent opens: it reads the proposed sum,
      // then presses the button for this step.
      QTimer::singleShot(0, &window, [&] {
        auto* dialog = window.findChild<TfrmPayment*>();
        QVERIFY(dialog);
        shown = dialog->findChild<QLineEdit*>("edtSum")->text();
        dialog->findChild<QDialogButtonBox*>("btnBox")->button(step.button)->click();
      });
      window.PayCurrent();
      QCOMPARE(shown, step.proposed);
    }
    QCOMPARE(ListPayments(data_->modules(), doc).size(), size_t{2});
    QCOMPARE(ListPayments(data_->modules(), doc).back().amount, 70.0);
    QVERIFY(Cell(f, 0, "Оплачено") != partly);
  }

  void PaymentsTabListsTheChosenDocumentsPayments() {
    {
      // Type 10 is built without a payments tab at all.
      TfrmArchive orders(data_->modules(), settings_, *kinds_.ByType(10), 0);
      QVERIFY(!orders.payments());  // a payment order takes no payments
    }
    const int64_t first = AddDoc(1);
    const int64_t second = AddDoc(2);
    TCBDataSet& payment = *data_->modules().find.FindTable("PAYMENT");
    // Two payments on the second document: 1234.5 on 9 March and 0 on 2 March. Sorted by date, the
    // 2 March row comes first and its zero amount is blank.
    for (const auto& [cost, day] : {std::pair{1234.5, 9}, std::pair{0.0, 2}})
      test::DataFolder::AddRow(payment, {{"FDOC", Value(second)},
                                         {"FCOST", Value(cost)},
                                         {"FDATE", Value::Date(EncodeDate(2024, 3, day))},
                                         {"FDESC", Value("П/П № " + std::to_string(day))}});
    TfrmArchive window(data_->modules(), settings_, Schet(), second);
    TfmePayments* tab = window.payments();
    QVERIFY(tab);
    std::vector<Payment> edited;
    // Stands in for the payment editor. It records what it was given and posts a copy with amount
    // 5 dated 1 April; returning true lets the tab list the posted row.
    tab->edit_payment = [&](const Payment& p) {
      edited.push_back(p);
      Payment posted = p;
      posted.amount = 5;
      posted.date = EncodeDate(2024, 4, 1);
      PostPayment(data_->modules(), kinds_, posted);
      return true;
    };
    window.ShowPayments();
    auto* combo = tab->findChild<QComboBox*>("cbxDoc");
    auto* grid = tab->findChild<QTableWidget*>("grdPayments");
    // The document drop-down shares the folder's own lazy model instead of a copy.
    QCOMPARE(combo->model(), static_cast<QAbstractItemModel*>(&window.frame(kDocumentsFolder)->model()));
    QCOMPARE(combo->currentText(), QString("2"));  // the folder's current document
    QCOMPARE(tab->Document(), second);
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(0, 0)->text(), QString("02.03.2024"));  // date order
    QCOMPARE(grid->item(0, 1)->text(), QString());              // a zero amount is blank
    QCOMPARE(grid->item(1, 1)->text(), PaymentAmountText(1234.5));
    QVERIFY(PaymentAmountText(1234.5).endsWith("234,50"));
    QCOMPARE(grid->item(1, 2)->text(), QString("П/П № 9"));

    // Double click on a row edits it; on an empty list it starts a row with only its document.
    grid->setCurrentCell(1, 0);
    tab->DoubleClick();
    QCOMPARE(edited.back().desc, std::string("П/П № 9"));
    // Row 0 of the list is document 1, which has no payments, so the grid empties. A double click
    // on the empty grid hands the editor a payment carrying only the document.
    tab->ChooseRow(0);
    QCOMPARE(tab->Document(), first);
    QCOMPARE(grid->rowCount(), 0);
    tab->DoubleClick();
    QCOMPARE(edited.back(), (Payment{.doc = first}));
    QCOMPARE(grid->rowCount(), 1);  // posted and listed
    // Insert starts a new payment dated today with a zero amount; the editor hook posts it, so a
    // second row appears.
    tab->Insert();
    QCOMPARE(edited.back().date, double(Today()));
    QCOMPARE(edited.back().amount, 0.0);
    QCOMPARE(grid->rowCount(), 2);
  }

  void GoodsTabAndCopyOfTheGoodsLines() {
    const DocKind& naklad = *kinds_.ByType(50);
    TCBDataSet& doc = data_->modules().main.cbtDoc();
    TCBDataSet& goods = *data_->modules().find.FindTable("GOODS");
    std::vector<int64_t> docs;
    // Document n gets n goods lines with count n*10+line, so document 2 has counts 20 and 21, and
    // row 1 shows "21".
    for (int n = 1; n <= 2; ++n) {
      doc.Append();
      doc.FieldByName("FTYPE").SetAsInteger(50);
      doc.FieldByName("INTNUM").SetAsInteger(n);
      doc.FieldByName("STRNUM").SetAsString("Н-" + std::to_string(n));
      doc.FieldByName("FOLDER").SetAsInteger(0);
      doc.Post();
      docs.push_back(doc.FieldByName("UID").AsInteger());
      for (int line = 0; line < n; ++line)
        test::DataFolder::AddRow(goods, {{"DOCID", Value(docs.back())},
                                         {"FCOUNT", Value(double(n * 10 + line))},
                                         {"PRICE", Value(1.5)}});
    }
    TfrmArchive window(data_->modules(), settings_, naklad, docs[1]);
    TfmeGoods* tab = window.goods();
    QVERIFY(tab);
    window.ShowGoods();
    auto* grid = tab->findChild<QTableWidget*>("grdGoods");
    QCOMPARE(tab->findChild<QComboBox*>("cbxDoc")->currentText(), QString("Н-2"));
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(1, 1)->text(), QString("21"));
    tab->ChooseRow(0);
    QCOMPARE(tab->Document(), docs[0]);
    QCOMPARE(grid->rowCount(), 1);

    // "Копировать товары" puts the current document's lines on the clipboard as the goods block.
    TfmeArchive& f = *window.frame(kDocumentsFolder);
    // CopyGoods works on the folder's current document, so docs[1] is made current first.
    QVERIFY(f.folder().Locate(docs[1]));
    f.CopyGoods();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    QVERIFY(data && data->hasFormat(QString::fromLatin1(kRowClipboardFormat)));
    // The id read from the lines table is passed to DecodeRowBlock with the clipboard data; the
    // block has to decode to document 2's two lines.
    const int64_t dbgid = ReadOrCreateDbgid(data_->modules().main.cbtLines());
    const auto block =
        DecodeRowBlock(data->data(QString::fromLatin1(kRowClipboardFormat)).toStdString(), dbgid, kGoodsRowSet);
    QVERIFY(block);
    QCOMPARE(block->rows.size(), size_t{2});

    TfrmArchive invoices(data_->modules(), settings_, Schet(), 0);
    // Whether the invoice window has a goods tab follows the goods_tab flag of its archive class.
    QCOMPARE(invoices.goods() != nullptr, ArchiveClassOf(Schet()).goods_tab);
  }

  void SortArrowsAndOrder() {
    for (int i = 1; i <= 5; ++i) AddDoc(i);
    TfrmArchive window(data_->modules(), settings_, Schet(), 0);
    TfmeArchive& f = *window.frame(kDocumentsFolder);
    // The list opens sorted up by number. Clicking the same title flips it to down and puts number
    // 5 first; clicking "Дата" moves the arrow there and leaves "Номер" bare.
    QCOMPARE(f.model().headerData(Column(f, "Номер"), Qt::Horizontal).toString(), QString("Номер ▲"));
    f.grid()->horizontalHeader()->sectionClicked(Column(f, "Номер"));
    QCOMPARE(f.model().headerData(Column(f, "Номер"), Qt::Horizontal).toString(), QString("Номер ▼"));
    QCOMPARE(Cell(f, 0, "Номер"), QString("5"));
    f.grid()->horizontalHeader()->sectionClicked(Column(f, "Дата"));
    QCOMPARE(f.model().headerData(Column(f, "Дата"), Qt::Horizontal).toString(), QString("Дата ▲"));
    QCOMPARE(f.model().headerData(Column(f, "Номер"), Qt::Horizontal).toString(), QString("Номер"));
    QCOMPARE(f.folder().filter().sort_order, int(kByDate));
    QVERIFY(!f.findChild<QPushButton*>("btnClearFilter")->isEnabled());  // the order is no filter
  }

  void MarksWithSpaceAndTheTitle() {
    AddDoc(1);
    AddDoc(2);
    TfrmArchive window(data_->modules(), settings_, Schet(), 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TfmeArchive& f = *window.frame(kDocumentsFolder);
    // Column("") matches any header, so this only shows that the mark column is the first.
    const int mark = Column(f, "");
    QCOMPARE(mark, 0);
    f.grid()->setFocus();
    f.grid()->setCurrentIndex(f.model().index(0, mark));
    QTest::keyClick(f.grid(), Qt::Key_Space);
    QCOMPARE(Marks(), 1);
    QCOMPARE(f.model().index(0, mark).data().toString(), QString("✓"));
    // A second Space on the same row removes the mark and leaves the current row where it was.
    QTest::keyClick(f.grid(), Qt::Key_Space);
    QCOMPARE(Marks(), 0);  // the same row again: the mark goes
    QCOMPARE(f.grid()->currentIndex().row(), 0);
    QTest::keyClick(f.grid(), Qt::Key_Space);
    f.grid()->setCurrentIndex(f.model().index(1, mark));
    QTest::keyClick(f.grid(), Qt::Key_Space);
    QCOMPARE(Marks(), 2);
    // Clicking the mark column's title clears the marks set on both rows.
    f.grid()->horizontalHeader()->sectionClicked(mark);
    QCOMPARE(Marks(), 0);
  }

  void PayFilterAndClearing() {
    const int64_t paid = AddDoc(1);
    AddDoc(2);
    DataFolder_AddPayment(paid, 100);
    TfrmArchive window(data_->modules(), settings_, Schet(), 0);
    TfmeArchive& f = *window.frame(kDocumentsFolder);
    auto* pay = f.findChild<QComboBox*>("cbxPay");
    auto* clear = f.findChild<QPushButton*>("btnClearFilter");
    // setCurrentIndex alone doesn't emit activated, so the signal is emitted by hand to apply the
    // "Неопл." choice.
    pay->setCurrentIndex(2);
    pay->activated(2);  // "Неопл."
    QCOMPARE(f.model().rowCount(), 1);
    QCOMPARE(Cell(f, 0, "Номер"), QString("2"));
    QVERIFY(clear->isEnabled());
    // Clearing resets the pay choice to index 0, shows both documents again and disables the
    // button.
    clear->click();
    QCOMPARE(f.model().rowCount(), 2);
    QCOMPARE(pay->currentIndex(), 0);
    QVERIFY(!clear->isEnabled());
    QCOMPARE(Cell(f, 0, "Оплачено"), QString("100,00"));
    // Rejecting the window writes the pay filter to the kind's filter section, read back below.
    window.reject();
    QCOMPARE(settings_.ReadInteger("SCHET.ASSIGN2.0.FILTER", "PAYSTATES", -1), 7);
  }

  // The grid's column order and widths come from the folder's own section
  // and go back there on close; each folder keeps its own layout.
  void GridLayoutIsRestoredAndSavedPerFolder() {
    AddDoc(1);
    AddDoc(2, kInboxFolder);
    const std::string section = ArchiveSectionPrefix(Schet(), kDocumentsFolder) + ".grdDoc";
    const std::string inbox = ArchiveSectionPrefix(Schet(), kInboxFolder) + ".grdDoc";
    // Each value is "position;width": "1;123" puts the sum at visual index 1 and 123 wide, and a
    // width of -1 hides the partner column. The inbox's own section places its sum at 0 and 77
    // wide.
    settings_.WriteString(section, "FSUM", "1;123");
    settings_.WriteString(section, "PRTNAME", "5;-1");
    settings_.WriteString(section, "FDATE", "junk");  // unreadable: skipped
    settings_.WriteString(section, "NOSUCH", "0;50");  // not in the grid: ignored
    settings_.WriteString(inbox, "FSUM", "0;77");
    {
      // UID -1 opens the window without choosing a start document.
      TfrmArchive window(data_->modules(), settings_, Schet(), -1);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      TfmeArchive* docs = window.frame(kDocumentsFolder);
      TfmeArchive* in = window.frame(kInboxFolder);
      QVERIFY(docs && in);
      QHeaderView* header = docs->grid()->horizontalHeader();
      const int sum = Column(*docs, "Сумма");
      const int partner = Column(*docs, "Партнер");
      const int date = Column(*docs, "Дата");
      QCOMPARE(header->visualIndex(sum), 1);
      QCOMPARE(header->sectionSize(sum), 123);
      QVERIFY(header->isSectionHidden(partner));
      QVERIFY(!header->isSectionHidden(date));
      QCOMPARE(in->grid()->horizontalHeader()->visualIndex(Column(*in, "Сумма")), 0);
      QCOMPARE(in->grid()->horizontalHeader()->sectionSize(Column(*in, "Сумма")), 77);
      // The user moves the date to the front and widens it.
      header->moveSection(header->visualIndex(date), 0);
      header->resizeSection(date, 211);
      header->showSection(partner);
      header->resizeSection(partner, 90);
      window.reject();
    }
    QCOMPARE(settings_.ReadString(section, "FDATE"), std::string("0;211"));
    // Only the part after ';' is compared, since moving the date column to the front shifts the
    // other positions.
    const auto width = [&](const char* field) {
      const std::string v = settings_.ReadString(section, field);
      return v.substr(v.find(';') + 1);
    };
    QCOMPARE(width("PRTNAME"), std::string("90"));
    QCOMPARE(width("FSUM"), std::string("123"));
    // The inbox layout was left alone, so its section keeps the value written before opening.
    QCOMPARE(settings_.ReadString(inbox, "FSUM"), std::string("0;77"));
    // Reopened, the saved layout holds.
    TfrmArchive again(data_->modules(), settings_, Schet(), -1);
    TfmeArchive* docs = again.frame(kDocumentsFolder);
    QHeaderView* header = docs->grid()->horizontalHeader();
    QCOMPARE(header->visualIndex(Column(*docs, "Дата")), 0);
    QCOMPARE(header->sectionSize(Column(*docs, "Дата")), 211);
    QVERIFY(!header->isSectionHidden(Column(*docs, "Партнер")));
  }

  // The firm and partner drop-downs of the filter row: the firm's list is
  // own firms only while it has the focus; a set value is red; add, edit
  // and delete go through the firm card, and the filter follows.
  void FirmAndPartnerDropDowns() {
    TCBDataSet& firms = *data_->modules().dict.lists.ByTable("FIRM");
    test::DataFolder::AddRow(firms, {{"SHRTNAME", Value("Своя")}, {"FSELF", Value(true)}});
    const int64_t own = firms.FieldByName("UID").AsInteger();
    test::DataFolder::AddRow(firms, {{"SHRTNAME", Value("Чужая")}, {"FSELF", Value(false)}});
    const int64_t stranger = firms.FieldByName("UID").AsInteger();
    TCBDataSet& doc = data_->modules().main.cbtDoc();
    AddDoc(1);
    doc.Edit();
    doc.FieldByName("FIRM").SetAsInteger(own);
    doc.Post();
    AddDoc(2);
    std::vector<std::string> edited;
    // Stands in for the firm card. It records the name, enters Edit if the row is only browsed,
    // renames "Своя" to "Своя фирма", posts and returns the UID.
    SetDictEditor("FIRM", [&](TCBDataSet& ds, const EditorContext&) -> int64_t {
      edited.push_back(ds.FieldByName("SHRTNAME").AsString());
      if (ds.State() == DataSetState::Browse) ds.Edit();
      if (edited.back() == "Своя") ds.FieldByName("SHRTNAME").SetAsString("Своя фирма");
      ds.Post();
      return ds.FieldByName("UID").AsInteger();
    });
    // Restores the default editor when the test leaves, even when a failed check returns early.
    struct Reset {
      ~Reset() { SetDictEditor("FIRM", {}); }
    } reset;

    TfrmArchive window(data_->modules(), settings_, Schet(), -1);
    window.show();
    window.activateWindow();  // focus moves only in the active window (a display without a window manager)
    QVERIFY(QTest::qWaitForWindowActive(&window));
    TfmeArchive& f = *window.frame(kDocumentsFolder);
    auto* firm = f.findChild<TFirmLookup*>("lcbFirm");
    auto* partner = f.findChild<TFirmLookup*>("lcbPartner");
    QVERIFY(firm && partner);
    // Finds a command by its text with the '&' mnemonic removed; gives null when none matches.
    const auto command = [](TFirmLookup* lookup, const char* caption) {
      for (QAction* a : lookup->Commands()->actions())
        if (a->text().remove('&') == QString::fromUtf8(caption)) return a;
      return static_cast<QAction*>(nullptr);
    };
    QVERIFY(!command(firm, "Дублировать")->isVisible());
    QVERIFY(command(partner, "Добавить")->isVisible());

    // Own firms only while the firm's list has the focus.
    QCOMPARE(firm->count(), 2);
    firm->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(firm->count(), 1);
    QCOMPARE(firm->itemData(0).toLongLong(), own);
    QCOMPARE(partner->count(), 2);
    f.grid()->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(firm->count(), 2);

    // A chosen firm filters and turns red; the partner stays black.
    firm->SetValue(own);
    QCOMPARE(f.folder().filter().firm, own);
    QCOMPARE(f.model().rowCount(), 1);
    QVERIFY(firm->styleSheet().contains("red"));
    QVERIFY(!partner->styleSheet().contains("red"));

    // "Изменить" opens the card on the chosen firm; the list shows the new name.
    command(firm, "Изменить")->trigger();
    QCOMPARE(edited, std::vector<std::string>{"Своя"});
    QTRY_COMPARE(firm->currentText(), QString("Своя фирма"));
    QCOMPARE(f.folder().filter().firm, own);

    // "Добавить" from the partner's list makes a partner, which becomes the filter.
    partner->setEditText("Новый партнер");
    command(partner, "Добавить")->trigger();
    const int64_t added = partner->Value();
    QVERIFY(added > 0 && added != stranger);
    QTRY_COMPARE(f.folder().filter().partner, added);
    QVERIFY(partner->styleSheet().contains("red"));
    QCOMPARE(f.model().rowCount(), 0);
    TCBDataSet& all = *data_->modules().find.FindTable("FIRM");
    all.Refresh();
    QVERIFY(all.Locate("UID", {Value(added)}));
    QVERIFY(!all.FieldByName("FSELF").AsBoolean());

    // "Удалить" removes it; the filter drops the gone firm and is black again.
    ui_.answers.assign(4, Answer::Yes);
    command(partner, "Удалить")->trigger();
    QTRY_COMPARE(f.folder().filter().partner, int64_t{0});
    all.Refresh();
    QVERIFY(!all.Locate("UID", {Value(added)}));
    QVERIFY(!partner->styleSheet().contains("red"));
    QCOMPARE(f.model().rowCount(), 1);
    window.reject();
  }

 private:
  // Adds a payment of the given cost in currency 0, dated 1 Jan 2024.
  void DataFolder_AddPayment(int64_t doc, double cost) {
    TCBDataSet& pay = *data_->modules().find.FindTable("PAYMENT");
    test::DataFolder::AddRow(pay, {{"FDOC", Value(doc)},
                                   {"FCOST", Value(cost)},
                                   {"FCURR", Value(int64_t{0})},
                                   {"FDATE", Value::Date(EncodeDate(2024, 1, 1))}});
  }
};

}  // namespace ks

// QTEST_MAIN creates the application object the widgets need; the moc include is there because
// Q_OBJECT is declared in this file.
QTEST_MAIN(ks::ArchiveWindowTest)
#include "archive_test.moc"
