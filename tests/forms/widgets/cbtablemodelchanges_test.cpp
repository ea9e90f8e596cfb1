// One record changed under the grid model: it leaves its row and takes its
// place in the order among the rows reached (or beyond them, or out of the
// range), reading only itself and its neighbour; the rows reached stay the
// start of the dataset's order and the rest come in order when fetched.
#include <QtTest>

#include <algorithm>

#include "base/keytext.h"
#include "forms/widgets/cbtablemodel.h"
#include "storage/cbfield.h"
#include "storage/engine/table.h"
#include "storage/schema.h"
#include "storage/schemalayout.h"
#include "support/tempdir.h"

namespace ks {

class CBTableModelChangesTest : public QObject {
  Q_OBJECT

  // UIDs 10, 20, ... so that a record can be moved between two others.
  static constexpr int kRows = 2500;

  test::TempDir dir_;
  TCBEngine engine_;
  TCBDataBase db_{&engine_};

  std::unique_ptr<TCBDataSet> OpenDoc() {
    auto ds = std::make_unique<TCBDataSet>(&db_, "DOC");
    ds->SetTableName("DOC.DBF");
    ds->SetIndexName("IPRIMARY");
    ds->Open();
    return ds;
  }

  // The dataset's whole order, as record numbers.
  static std::vector<uint32_t> Walk(TCBDataSet& ds) {
    std::vector<uint32_t> out;
    for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.RecNo());
    return out;
  }

  static std::vector<uint32_t> Rows(const TCBTableModel& model) {
    std::vector<uint32_t> out;
    for (int r = 0; r < model.rowCount(); ++r) out.push_back(model.RecNoAt(r));
    return out;
  }

  // The rows reached are the start of the dataset's order, each row knows
  // its record, and the rest follow in order once fetched.
  static void CheckOrder(TCBTableModel& model, TCBDataSet& ds) {
    const std::vector<uint32_t> order = Walk(ds);
    const std::vector<uint32_t> rows = Rows(model);
    QVERIFY(rows.size() <= order.size());
    QVERIFY(std::equal(rows.begin(), rows.end(), order.begin()));
    for (int r = 0; r < model.rowCount(); ++r) QCOMPARE(model.RowOf(model.RecNoAt(r)), r);
    model.FetchAll();
    QCOMPARE(Rows(model), order);
  }

  static std::string Key(int uid) { return Str(static_cast<double>(uid), 10); }

  static uint32_t RecNoOfUid(TCBDataSet& ds, int uid) { return ds.FindKey(Key(uid)) ? ds.RecNo() : 0; }

  static void SetUid(TCBDataSet& ds, uint32_t recno, int uid) {
    ds.SetRecNo(recno);
    ds.Edit();
    ds.FieldByName("UID").SetAsInteger(uid);
    ds.Post();
  }

 private slots:
  void initTestCase() {
    db_.SetDataPath(dir_.path());
    const TTableDef& def = *TableDefByName("DOC");
    const auto fields = DbfFieldsOf(def);
    const auto path = dir_ / "DOC.DBF";
    engine::Table::Create(path, fields, {});
    {
      auto table = engine::Table::Open(path);
      const int uid = table->FieldIndex("UID");
      const engine::DbfField& f = fields[size_t(uid)];
      for (int r = 1; r <= kRows; ++r) {
        table->AppendStart();
        table->SetFieldBytes(uid, WriteFieldText(Value(r * 10), f.name, f.type, f.width, f.decimals));
        QCOMPARE(table->Append(), engine::kResultOk);
      }
    }
    engine::Table::CreateIndex(path, {*def.FindTag("IPRIMARY")});
  }

  void aChangedRecordTakesItsPlaceReadingOnlyItselfAndItsNeighbour() {
    const struct {
      const char* what;
      int from_uid;  // 0: a new record
      int to_uid;
      int row;  // its row afterwards; -1: beyond the rows reached
    } kCases[] = {
        {"within the rows reached", 500, 15, 1},
        {"from the rows reached to beyond them", 100, 99990, -1},
        {"from beyond into the rows reached", 20000, 25, 3},
        {"a new record at the top", 0, 1, 0},
        {"a new record beyond the rows reached", 0, 99995, -1},
        {"the last row reached to beyond", -1, 99999, -1},
    };
    for (const auto& c : kCases) {
      auto ds = OpenDoc();
      TCBTableModel model(*ds, {"UID"}, 64);
      QVERIFY(model.canFetchMore({}));
      const int reached = model.rowCount();
      uint32_t recno = 0;
      if (c.from_uid > 0) {
        recno = RecNoOfUid(*ds, c.from_uid);
        SetUid(*ds, recno, c.to_uid);
      } else if (c.from_uid < 0) {
        recno = model.RecNoAt(reached - 1);
        SetUid(*ds, recno, c.to_uid);
      } else {
        ds->Append();
        ds->FieldByName("UID").SetAsInteger(c.to_uid);
        ds->Post();
        recno = ds->RecNo();
      }
      const int64_t before = model.RecordsRead();
      model.RecordChanged(recno);
      QVERIFY2(model.RecordsRead() - before <= 2, c.what);
      QVERIFY2(model.RowOf(recno) == c.row, c.what);
      if (c.row >= 0) QCOMPARE(model.data(model.index(c.row, 0)).toLongLong(), qlonglong(c.to_uid));
      CheckOrder(model, *ds);
      const std::vector<uint32_t> rows = Rows(model);
      QVERIFY2(std::count(rows.begin(), rows.end(), recno) == 1, c.what);
    }
  }

  void aRecordLeavingTheRangeLeavesTheRowsAndADeletedOneGoes() {
    auto ds = OpenDoc();
    ds->SetRange(Key(10), Key(5000));
    TCBTableModel model(*ds, {"UID"}, 64);
    model.FetchAll();
    const int rows = model.rowCount();
    const uint32_t leaving = RecNoOfUid(*ds, 1230);
    SetUid(*ds, leaving, 7000);
    ds->SetRange(Key(10), Key(5000));  // the range of the grid stays
    model.RecordChanged(leaving);
    QCOMPARE(model.RowOf(leaving), -1);
    QCOMPARE(model.rowCount(), rows - 1);
    CheckOrder(model, *ds);

    const uint32_t deleted = model.RecNoAt(3);
    ds->SetRecNo(deleted);
    ds->Delete();
    const int64_t before = model.RecordsRead();
    model.RecordRemoved(deleted);
    QCOMPARE(model.RecordsRead(), before);
    QCOMPARE(model.rowCount(), rows - 2);
    QCOMPARE(model.RowOf(deleted), -1);
    CheckOrder(model, *ds);
  }
};

}  // namespace ks

QTEST_MAIN(ks::CBTableModelChangesTest)
#include "cbtablemodelchanges_test.moc"
