// The grid model over a 100,000-row document table: a table view scrolls
// from the first row to the last while the model holds record numbers and
// a bounded cache of rows; ranges, refresh and editing of the dataset.
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

#include <algorithm>
#include <numeric>
#include <random>

#include "base/codepage.h"
#include "base/keytext.h"
#include "forms/widgets/cbtablemodel.h"
#include "storage/cbfield.h"
#include "storage/engine/table.h"
#include "storage/schema.h"
#include "storage/schemalayout.h"
#include "support/tempdir.h"

namespace ks {

class CBTableModelTest : public QObject {
  Q_OBJECT

  static constexpr int kRows = 100000;
  static constexpr int kCache = 200;

  // Record r (1-based) holds UID uid_of_[r - 1]; the table's natural order
  // is shuffled against the primary tag's.
  std::vector<int> uid_of_;
  test::TempDir dir_;
  TCBEngine engine_;
  TCBDataBase db_{&engine_};

  std::unique_ptr<TCBDataSet> OpenDoc(const std::string& tag) {
    auto ds = std::make_unique<TCBDataSet>(&db_, "DOC");
    ds->SetTableName("DOC.DBF");
    ds->SetIndexName(tag);
    ds->Open();
    return ds;
  }

  // Scrolls the view to its end, letting it fetch as a user's scrolling
  // would; returns the number of scroll steps.
  static int ScrollToEnd(QTableView& view, TCBTableModel& model) {
    int steps = 0;
    while (model.canFetchMore({}) && steps < 1000) {
      view.scrollToBottom();
      QCoreApplication::processEvents();
      ++steps;
    }
    view.scrollToBottom();
    QCoreApplication::processEvents();
    return steps;
  }

 private slots:
  void initTestCase() {
    db_.SetDataPath(dir_.path());
    const TTableDef& def = *TableDefByName("DOC");
    const auto fields = DbfFieldsOf(def);
    const auto path = dir_ / "DOC.DBF";
    QElapsedTimer timer;
    timer.start();
    engine::Table::Create(path, fields, {});
    uid_of_.resize(kRows);
    std::iota(uid_of_.begin(), uid_of_.end(), 1000);
    std::shuffle(uid_of_.begin(), uid_of_.end(), std::mt19937(3));
    {
      auto table = engine::Table::Open(path);
      const auto put = [&](const char* name, const Value& v) {
        const int i = table->FieldIndex(name);
        const engine::DbfField& f = fields[size_t(i)];
        table->SetFieldBytes(i, WriteFieldText(v, f.name, f.type, f.width, f.decimals));
      };
      for (int r = 0; r < kRows; ++r) {
        const int uid = uid_of_[size_t(r)];
        table->AppendStart();
        put("UID", Value(uid));
        put("FTYPE", Value(10 * (1 + uid % 16)));
        put("STRNUM", Value("Документ № " + std::to_string(uid)));
        put("FSUM", Value(uid * 0.5));
        put("FDATE", Value::Date(38000 + uid % 1000));
        if (uid % 10 == 0)
          table->SetMemoBytes(table->FieldIndex("FCOMPLEX"),
                              Utf8ToCp866Memo("ПАМЯТКА=" + std::to_string(uid)));
        QCOMPARE(table->Append(), engine::kResultOk);
      }
    }
    // The tags the grid walks, built in one pass each.
    engine::Table::CreateIndex(path, {*def.FindTag("IPRIMARY"), *def.FindTag("ICOMMON")});
    qInfo("%d rows with their index built in %lld ms", kRows, static_cast<long long>(timer.elapsed()));
  }

  void scrollsFromTheFirstRowToTheLastWithABoundedCache() {
    auto ds = OpenDoc("IPRIMARY");
    QVERIFY(ds->FindKey(Str(51234)));
    const uint32_t current = ds->RecNo();
    TCBTableModel model(*ds, {"UID", "STRNUM", "FDATE", "FSUM", "FCOMPLEX", "isLocked"}, kCache);
    QCOMPARE(model.columnCount(), 6);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("STRNUM"));
    QVERIFY(model.rowCount() < kRows);  // only the first chunk so far
    QTableView view;
    view.setModel(&model);
    view.resize(640, 480);
    view.show();
    QCoreApplication::processEvents();
    QCOMPARE(model.data(model.index(0, 0)).toLongLong(), 1000LL);
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString("Документ № 1000"));
    QCOMPARE(model.data(model.index(0, 2)).toDate(), QDate(1899, 12, 30).addDays(38000 + 1000 % 1000));
    QCOMPARE(model.data(model.index(0, 4)).toString(), QString("ПАМЯТКА=1000"));
    QCOMPARE(model.data(model.index(0, 5)).toBool(), false);
    QVERIFY(model.data(model.index(0, 3), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);  // sums
    QVERIFY(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignLeft);

    const int steps = ScrollToEnd(view, model);
    QVERIFY(!model.canFetchMore({}));
    QVERIFY(steps > 10);  // reached a chunk at a time
    QCOMPARE(model.rowCount(), kRows);
    QVERIFY(model.CachedRows() <= kCache);
    // The last rows are on screen, and each row shows its own record.
    const int bottom = view.rowAt(view.viewport()->height() - 2);
    QCOMPARE(bottom, kRows - 1);
    QCOMPARE(model.data(model.index(kRows - 1, 0)).toLongLong(), qlonglong(1000 + kRows - 1));
    QCOMPARE(model.data(model.index(kRows - 1, 3)).toDouble(), (1000 + kRows - 1) * 0.5);
    for (int row : {kRows - 1, kRows - 500, 77777, 12}) {
      const uint32_t recno = model.RecNoAt(row);
      QCOMPARE(uid_of_[recno - 1], 1000 + row);
      QCOMPARE(model.RowOf(recno), row);
    }
    // And back to the top through the scroll bar.
    view.verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    QCOMPARE(view.rowAt(0), 0);
    QCOMPARE(model.data(model.index(1, 0)).toLongLong(), 1001LL);
    QVERIFY(model.CachedRows() <= kCache);
    // The dataset is where it was.
    QCOMPARE(ds->RecNo(), current);
  }

  void followsTheRangeAndTheOrderAfterARefresh() {
    auto ds = OpenDoc("IPRIMARY");
    TCBTableModel model(*ds, {"UID", "STRNUM"}, kCache);
    ds->SetRange(Str(2000), Str(2999));
    model.Refresh();
    model.FetchAll();
    QCOMPARE(model.rowCount(), 1000);
    QCOMPARE(model.data(model.index(0, 0)).toLongLong(), 2000LL);
    QCOMPARE(model.data(model.index(999, 0)).toLongLong(), 2999LL);
    ds->CancelRange();
    ds->SetIndexName("ICOMMON");
    model.Refresh();
    model.FetchAll();
    QCOMPARE(model.rowCount(), kRows);
    // ICOMMON starts with Str(fType, 10): FTYPE 10 are the UIDs that are 0 modulo 16.
    QCOMPARE(model.data(model.index(0, 0)).toLongLong() % 16, 0LL);
    QCOMPARE(model.data(model.index(kRows - 1, 0)).toLongLong() % 16, 15LL);
  }

  void leavesAnEditedDatasetAlone() {
    auto ds = OpenDoc("IPRIMARY");
    TCBTableModel model(*ds, {"UID", "STRNUM"}, kCache);
    QCOMPARE(model.data(model.index(0, 0)).toLongLong(), 1000LL);
    QVERIFY(ds->FindKey(Str(1500)));
    ds->Edit();
    ds->FieldByName("STRNUM").SetAsString("правка");
    QCOMPARE(model.data(model.index(0, 0)).toLongLong(), 1000LL);  // cached
    QVERIFY(!model.data(model.index(700, 0)).isValid());           // not read while editing
    QCOMPARE(ds->State(), DataSetState::Edit);
    ds->Post();
    model.Refresh();
    QCOMPARE(model.data(model.index(500, 1)).toString(), QString("правка"));
  }
};

}  // namespace ks

QTEST_MAIN(ks::CBTableModelTest)
#include "cbtablemodel_test.moc"
