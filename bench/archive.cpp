// The archive on a large data folder beside the same queries in SQLite:
// 100,000 documents (three kinds, both folders) and 30,000 payments. Times
// opening a folder to its first screen (40 rows with every column), a
// change of sort order, the jump to the end, the "Неопл." filter (first
// screen and full count), and a search by number and by sum. SQLite holds
// the same rows with the same indexes (the folder tags, the payments by
// document and currency, the marks) and answers the same questions.
//
// A plain program with its own main:  bench_archive [documents]
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "archive/archivefolder.h"
#include "archive/docsearch.h"
#include "base/date.h"
#include "documents/kinds.h"
#include "scratchdir.h"
#include "storage/datamodules.h"
#include "storage/engine/table_batch.h"
#include "storage/upgrade.h"

namespace {

using namespace ks;
using Clock = std::chrono::steady_clock;

// Rows per screen. The engine side uses it as the bound of ReadScreen, and the SQLite side uses it
// as the row limit passed to Rows, so both read the same 40 rows.
constexpr int kScreen = 40;
// Documents take these types in turn by index (i % 3): document 0 is type 40, document 1 is 50,
// document 2 is 60. Each kind therefore holds about a third of the rows.
constexpr int kKinds[] = {40, 50, 60};
// The one kind both stores list and filter. The SQLite select hard-codes the same 40 in its WHERE
// clause.
constexpr int kListedKind = 40;

// One generated document. date is a day number from EncodeDate, folder is 0 or 1, and sum is in
// roubles with two decimals.
struct Row {
  int uid, type, folder, intnum, date, firm, partner;
  double sum;
};
// One generated payment. doc holds the uid of a document in Data::docs, and cost is the amount
// paid.
struct Pay {
  int uid, doc;
  double cost;
};

struct Data {
  std::vector<Row> docs;
  std::vector<Pay> payments;
  // Firm uids run 1..firms. MakeData takes FIRM from 1..20, the own firms (FSELF), and PARTNER
  // from 21..firms.
  int firms = 200;
};

// Seeded with 7, so every run produces the same rows, and both stores are filled from this one
// Data. About one document in ten lands in folder 1. Dates spread over 1800 days from 2020-01-01.
// Sums run 0.00 to 99999.99.
Data MakeData(int count) {
  Data d;
  std::mt19937 random(7);
  const int first_day = EncodeDate(2020, 1, 1);
  for (int i = 0; i < count; ++i) {
    Row r;
    r.uid = 1000 + i;
    r.type = kKinds[i % 3];
    r.folder = random() % 10 == 0 ? 1 : 0;
    // i / 3 + 1 gives numbers 1, 1, 1, 2, 2, 2, ... Each kind is numbered 1, 2, 3 without gaps,
    // and three documents of different kinds share each number.
    r.intnum = i / 3 + 1;
    r.date = first_day + static_cast<int>(random() % 1800);
    r.firm = 1 + static_cast<int>(random() % 20);
    // random() % 180 gives 0..179, so partners are 21..200 and never one of the own firms.
    r.partner = 21 + static_cast<int>(random() % (d.firms - 20));
    r.sum = double(random() % 10000000) / 100;
    d.docs.push_back(r);
  }
  // 30% as many payments as documents, e.g. 30,000 for 100,000. Documents are drawn with
  // repetition, so some get several payments and many get none.
  for (int i = 0; i < count * 3 / 10; ++i) {
    const Row& doc = d.docs[random() % d.docs.size()];
    // Half the payments cover the whole sum and half cover half of it. A document with one half
    // payment stays partly paid, while two payments can cover it or exceed it.
    const double part = random() % 2 ? doc.sum : doc.sum / 2;
    d.payments.push_back({200000 + i, doc.uid, part});
  }
  return d;
}

// Keeps a value from being optimised away.
volatile size_t g_sink;
// Converting to a string is part of the timed work, so each screen pays for rendering every value
// as text.
void benchmark_sink(const Value& v) { g_sink = g_sink + v.AsString().size(); }

// Runs work repeats times and returns the median. With 5 runs that is runs[2] after sorting, so
// one slow outlier does not move the figure.
double Seconds(const std::function<void()>& work, int repeats = 5) {
  std::vector<double> runs;
  for (int i = 0; i < repeats; ++i) {
    const auto start = Clock::now();
    work();
    runs.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

// --- the engine ------------------------------------------------------------------------------

void FillEngine(TDataModules& m, const Data& d) {
  // Firms go in one Append/Post at a time, before the batch below exists.
  TCBDataSet& firm = *m.find.FindTable("FIRM");
  for (int i = 1; i <= d.firms; ++i) {
    firm.Append();
    firm.FieldByName("UID").SetAsInteger(i);
    firm.FieldByName("SHRTNAME").SetAsString("Фирма " + std::to_string(i));
    firm.FieldByName("FSELF").SetAsBoolean(i <= 20);
    firm.Post();
  }
  TCBDataSet& doc = m.main.cbtDoc();
  TCBDataSet& pay = *m.find.FindTable("PAYMENT");
  // The batch lives until the end of the function, so both the document loop and the payment loop
  // fall inside it.
  engine::TableBatch batch({doc.table(), pay.table()});
  for (const Row& r : d.docs) {
    doc.Append();
    doc.FieldByName("UID").SetAsInteger(r.uid);
    doc.FieldByName("FTYPE").SetAsInteger(r.type);
    doc.FieldByName("FOLDER").SetAsInteger(r.folder);
    doc.FieldByName("INTNUM").SetAsInteger(r.intnum);
    doc.FieldByName("STRNUM").SetAsString(std::to_string(r.intnum));
    doc.FieldByName("FDATE").SetAsDate(r.date);
    doc.FieldByName("FIRM").SetAsInteger(r.firm);
    doc.FieldByName("PARTNER").SetAsInteger(r.partner);
    doc.FieldByName("FSUM").SetAsFloat(r.sum);
    // Currency 0 with BYCURR false, together with FCURR 0 on every payment, means all payments
    // count against the document. This matches the SQLite select's CASE ... ELSE 0.
    doc.FieldByName("CURRID").SetAsInteger(0);
    doc.FieldByName("BYCURR").SetAsBoolean(false);
    doc.Post();
  }
  for (const Pay& p : d.payments) {
    pay.Append();
    pay.FieldByName("UID").SetAsInteger(p.uid);
    pay.FieldByName("FDOC").SetAsInteger(p.doc);
    pay.FieldByName("FCOST").SetAsFloat(p.cost);
    pay.FieldByName("FCURR").SetAsInteger(0);
    pay.FieldByName("FDATE").SetAsDate(EncodeDate(2024, 1, 1));
    pay.Post();
  }
}

// A screen of rows with every column of the class, from where the list stands.
void ReadScreen(ArchiveFolder& f, bool backwards = false) {
  TCBDataSet& ds = f.dataset();
  // Stops after kScreen rows or earlier at Eof (Bof when reading backwards). Every column of the
  // archive class is fetched through ValueOf before the cursor moves.
  for (int i = 0; i < kScreen && !(backwards ? ds.Bof() : ds.Eof()); ++i) {
    for (const ArchiveColumn& c : f.archive_class().columns) benchmark_sink(f.ValueOf(c.field));
    backwards ? ds.Prior() : ds.Next();
  }
}

// Median seconds for each measurement, plus the row counts that are printed side by side to check
// both stores found the same rows.
struct Figures {
  double open, sort, end, unpaid_screen, unpaid_count, by_number, by_sum;
  size_t unpaid_rows = 0, number_rows = 0, sum_rows = 0;
};

Figures RunEngine(TDataModules& m, const KindRegistry& kinds, const Data& d) {
  Figures f{};
  const DocKind& kind = *kinds.ByType(kListedKind);
  f.open = Seconds([&] {
    // A new folder each run, so opening it and reading its first screen is all timed.
    ArchiveFolder folder(m, kind, kDocumentsFolder, 1);
    ReadScreen(folder);
  });
  ArchiveFolder folder(m, kind, kDocumentsFolder, 1);
  // Switches to date order, reads a screen and switches back. Every repeat thus starts from number
  // order, and the switch back is timed too.
  f.sort = Seconds([&] {
    folder.SetSortOrder(kByDateDesc);
    ReadScreen(folder);
    folder.SetSortOrder(kByNumber);
  });
  // Runs on the folder left in number order by the step above, reading the last screen from the
  // end towards the front.
  f.end = Seconds([&] {
    folder.dataset().Last();
    ReadScreen(folder, true);
  });
  f.unpaid_screen = Seconds([&] {
    // A fresh folder each time, so no filter or position from an earlier run carries over.
    ArchiveFolder fresh(m, kind, kDocumentsFolder, 1);
    fresh.SetFilter({.pay_states = 3});
    ReadScreen(fresh);
  });
  f.unpaid_count = Seconds([&] {
    ArchiveFolder fresh(m, kind, kDocumentsFolder, 1);
    fresh.SetFilter({.pay_states = 3});
    // Uids() walks the whole filtered list. The count is overwritten each repeat with the same
    // value.
    f.unpaid_rows = fresh.Uids().size();
  });
  // The middle document's number. For 100,000 documents, index 50000 has number 16667, which
  // documents 49998–50000 share, one of each kind.
  const std::string number = std::to_string(d.docs[d.docs.size() / 2].intnum);
  f.by_number = Seconds([&] { f.number_rows = FindDocuments(m, kinds, {.number = number}).size(); });
  const double sum = d.docs[d.docs.size() / 3].sum;
  f.by_sum = Seconds([&] { f.sum_rows = FindDocuments(m, kinds, {.sum = sum}).size(); });
  return f;
}

// --- SQLite ------------------------------------------------------------------------------------

void Exec(sqlite3* db, const std::string& sql) {
  // Any failing statement prints SQLite's message and ends the program with status 1.
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", error);
    std::exit(1);
  }
}

// Reads at most limit rows. The default -1 becomes the largest size_t, so the count never equals
// it and every row is read; with limit 40 the loop breaks after the 40th row. Each column's byte
// size goes into the sink, so every value is produced.
size_t Rows(sqlite3* db, const std::string& sql, int limit = -1) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
  size_t rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(st); ++c) g_sink = g_sink + sqlite3_column_bytes(st, c);
    if (++rows == size_t(limit)) break;
  }
  sqlite3_finalize(st);
  return rows;
}

void FillSqlite(sqlite3* db, const Data& d) {
  // No journal and no sync. A negative cache_size is in KiB, so the page cache is 16 MiB.
  Exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-16384;");
  // The four folder indexes lead with (folder, ftype) and then follow number order, reversed
  // number order, date order and descending date order. docsel is never filled, so the mark
  // column's EXISTS is evaluated but always false.
  Exec(db,
       "CREATE TABLE firm(uid INTEGER PRIMARY KEY, shrtname TEXT, fself INT);"
       "CREATE TABLE doc(uid INTEGER PRIMARY KEY, ftype INT, folder INT, intnum INT, strnum TEXT, fdate INT,"
       " firm INT, partner INT, fsum REAL, currid INT, bycurr INT, peopleid INT);"
       "CREATE TABLE payment(uid INTEGER PRIMARY KEY, fdoc INT, fcost REAL, fcurr INT, fdate INT);"
       "CREATE TABLE docsel(session INT, ftype INT, doc INT);"
       "CREATE INDEX ifolder ON doc(folder, ftype, intnum, upper(strnum), fdate, uid);"
       "CREATE INDEX dfolder ON doc(folder, ftype, intnum DESC, upper(strnum) DESC, fdate, uid);"
       "CREATE INDEX tfolder ON doc(folder, ftype, fdate, intnum, upper(strnum), uid);"
       "CREATE INDEX bfolder ON doc(folder, ftype, fdate DESC, intnum, upper(strnum), uid);"
       "CREATE INDEX ifirmid ON doc(firm); CREATE INDEX iprtnid ON doc(partner);"
       "CREATE INDEX idoccurr ON payment(fdoc, fcurr);"
       "CREATE INDEX iselprimary ON docsel(session, ftype, doc);");
  // All inserts go in one transaction, committed at the end.
  Exec(db, "BEGIN");
  for (int i = 1; i <= d.firms; ++i)
    Exec(db, "INSERT INTO firm VALUES(" + std::to_string(i) + ",'Фирма " + std::to_string(i) + "'," +
                 (i <= 20 ? "1" : "0") + ")");
  sqlite3_stmt* st = nullptr;
  // The trailing zeros fill currid, bycurr and peopleid, matching CURRID 0 and BYCURR false on the
  // engine side.
  sqlite3_prepare_v2(db, "INSERT INTO doc VALUES(?,?,?,?,?,?,?,?,?,0,0,0)", -1, &st, nullptr);
  for (const Row& r : d.docs) {
    const int values[] = {r.uid, r.type, r.folder, r.intnum};
    for (int i = 0; i < 4; ++i) sqlite3_bind_int(st, i + 1, values[i]);
    const std::string num = std::to_string(r.intnum);
    // SQLITE_TRANSIENT makes SQLite copy num, which is destroyed at the end of each pass.
    sqlite3_bind_text(st, 5, num.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 6, r.date);
    sqlite3_bind_int(st, 7, r.firm);
    sqlite3_bind_int(st, 8, r.partner);
    sqlite3_bind_double(st, 9, r.sum);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  // Payment currency and date are inserted as 0. The select matches payments on currency 0.
  sqlite3_prepare_v2(db, "INSERT INTO payment VALUES(?,?,?,0,0)", -1, &st, nullptr);
  for (const Pay& p : d.payments) {
    sqlite3_bind_int(st, 1, p.uid);
    sqlite3_bind_int(st, 2, p.doc);
    sqlite3_bind_double(st, 3, p.cost);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  Exec(db, "COMMIT");
}

// Every column of the list: names, paid sum, pay state in kopecks, mark.
const char* const kSelect =
    "SELECT d.uid, d.strnum, d.fdate, f.shrtname, p.shrtname, d.fsum, "
    " (SELECT total(fcost) FROM payment WHERE fdoc=d.uid AND fcurr=CASE WHEN d.bycurr THEN d.currid ELSE 0 "
    "END) AS paid,"
    " (SELECT CASE WHEN count(*)=0 THEN 0 WHEN CAST(round(total(fcost)*100) AS INT) < CAST(round(d.fsum*100) "
    "AS INT)"
    "  THEN 1 ELSE 2 END FROM payment WHERE fdoc=d.uid AND fcurr=CASE WHEN d.bycurr THEN d.currid ELSE 0 "
    "END) AS state,"
    " EXISTS(SELECT 1 FROM docsel WHERE session=1 AND ftype=d.ftype AND doc=d.uid)"
    " FROM doc d LEFT JOIN firm f ON f.uid=d.firm LEFT JOIN firm p ON p.uid=d.partner"
    " WHERE d.folder=0 AND d.ftype=40 ";

// Each figure is one SQL statement run through Rows, so preparing the statement is timed along
// with stepping it.
Figures RunSqlite(sqlite3* db, const Data& d) {
  Figures f{};
  const std::string by_number = " ORDER BY d.intnum, upper(d.strnum), d.fdate, d.uid";
  f.open = Seconds([&] { Rows(db, std::string(kSelect) + by_number, kScreen); });
  f.sort = Seconds([&] {
    Rows(db, std::string(kSelect) + " ORDER BY d.fdate DESC, d.intnum, upper(d.strnum), d.uid", kScreen);
  });
  // The end of the list is read as the first 40 rows of the reversed order. The rows come out last
  // first, as ReadScreen reads them backwards.
  f.end = Seconds([&] {
    Rows(db, std::string(kSelect) + " ORDER BY d.intnum DESC, upper(d.strnum) DESC, d.fdate DESC, d.uid DESC",
         kScreen);
  });
  // Keeps state 0 (no payment) and state 1 (paid less than the sum, compared in whole kopecks).
  // For a sum of 100.00 with one half payment, 5000 < 10000 gives state 1.
  const std::string unpaid = "SELECT * FROM (" + std::string(kSelect) + by_number + ") WHERE state IN (0,1)";
  f.unpaid_screen = Seconds([&] { Rows(db, unpaid, kScreen); });
  f.unpaid_count = Seconds([&] { f.unpaid_rows = Rows(db, unpaid); });
  const std::string number = std::to_string(d.docs[d.docs.size() / 2].intnum);
  f.by_number = Seconds([&] {
    // Compares upper(strnum) over all rows with no folder or type filter, in insertion order.
    f.number_rows =
        Rows(db, "SELECT d.uid FROM doc d WHERE upper(d.strnum)='" + number + "' ORDER BY d.rowid");
  });
  char sum[64];
  // The sum is printed to two decimals and pasted into the SQL. A row matches when it differs by
  // under 100 kopecks: for 1234.56, sums from 1233.57 to 1235.55.
  std::snprintf(sum, sizeof sum, "%.2f", d.docs[d.docs.size() / 3].sum);
  f.by_sum = Seconds([&] {
    f.sum_rows = Rows(db, std::string("SELECT d.uid FROM doc d WHERE abs(CAST(round(d.fsum*100) AS INT) - ") +
                              "CAST(round(" + sum + "*100) AS INT)) < 100 ORDER BY d.rowid");
  });
  return f;
}

// The ratio is engine time over SQLite time, so above 1 means the engine was slower. 0 is printed
// when the SQLite time is zero.
void Print(const char* what, double engine, double sqlite) {
  std::printf("%-34s %10.4f s %10.4f s %8.2f\n", what, engine, sqlite, sqlite > 0 ? engine / sqlite : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  // A first argument overrides the document count through atoi.
  const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
  const Data data = MakeData(count);
  bench::ScratchDir scratch;
  KindRegistry kinds;
  RegisterDocumentKinds(kinds);

  TDataModules m;
  m.main.dtbDocumentor.SetDataPath(scratch.path);
  // The engine's tables are created empty in the scratch folder. The SQLite file is created in the
  // same folder below.
  CreateEmptyDatabase(m.main.dtbDocumentor);
  m.OpenAll();
  std::printf("Filling %d documents and %zu payments...\n", count, data.payments.size());
  FillEngine(m, data);
  sqlite3* db = nullptr;
  sqlite3_open((scratch.path / "ref.sqlite").string().c_str(), &db);
  FillSqlite(db, data);

  // The engine is measured first, then SQLite, each on its own filled store.
  const Figures e = RunEngine(m, kinds, data);
  const Figures s = RunSqlite(db, data);
  std::printf("%-34s %12s %12s %8s\n", "archive (median of 5)", "engine", "SQLite", "ratio");
  Print("open to the first screen", e.open, s.open);
  Print("sort by date, first screen", e.sort, s.sort);
  Print("jump to the end", e.end, s.end);
  Print("\"Неопл.\" filter, first screen", e.unpaid_screen, s.unpaid_screen);
  Print("\"Неопл.\" filter, full count", e.unpaid_count, s.unpaid_count);
  Print("search by number", e.by_number, s.by_number);
  Print("search by sum", e.by_sum, s.by_sum);
  std::printf("rows: unpaid %zu/%zu, by number %zu/%zu, by sum %zu/%zu\n", e.unpaid_rows, s.unpaid_rows,
              e.number_rows, s.number_rows, e.sum_rows, s.sum_rows);
  sqlite3_close(db);
  m.CloseAll();
  return 0;
}
