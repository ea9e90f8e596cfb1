// A relation query beside the same query in SQLite: 100,000 documents
// (unless given as the first argument) with three goods lines each, in the
// document and goods layouts of the schema (only the tags the query uses:
// the documents' primary tag and the goods lines' IDOC). The query joins
// the lines to their documents (SCAN), orders by firm, sums PRICE*FCOUNT
// per firm and groups the rows by firm; SQLite runs the join, the sum and
// the grouping on the same rows with the tags as indexes. The totals must
// agree to the kopeck. Prints both rates in relation rows per second, their
// ratio and the peak memory of the process; the goal is at least half
// SQLite's rate.
//
//   bench_relate [documents] [--benchmark_... options of Google Benchmark]
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/date.h"
#include "scratchdir.h"
#include "storage/cbdsrelate.h"
#include "storage/engine/table_batch.h"
#include "storage/schema.h"
#include "storage/schemalayout.h"

namespace {

using namespace ks;
using Clock = std::chrono::steady_clock;

// Goods lines per document. Rates are counted in lines, docs * kLines.
constexpr int kLines = 3;
// The number of distinct firms FirmOf spreads documents over.
constexpr int kFirms = 20;

// DOC is the master, sorted by firm as a 10-character string. GOODS lines are joined by scanning
// the IDOC tag with each document's STR(UID,10). TOTAL sums PRICE*FCOUNT per firm, and GROUPBY
// leaves one row per firm key.
const char* const kQuery =
    "[MASTER NAME=D TABLE=DOC SORT={STR(FIRM,10)}]"
    "[JOIN NAME=G MASTER=D TABLE=GOODS MASTERFIELD={STR(UID,10)} INDEXNAME=IDOC TYPE=SCAN]"
    "[ADDSUM NAME=TOTAL CALCEXPR={G->PRICE*G->FCOUNT} GROUPEXPR={STR(D->FIRM,10)}]"
    "[GROUPBY EXPR={STR(D->FIRM,10)}]";

// With the LEFT JOIN, a document without lines would still give its firm a row.
const char* const kSql =
    "SELECT d.firm, SUM(g.price * g.fcount) FROM doc d LEFT JOIN goods g ON g.docid = d.uid "
    "GROUP BY d.firm ORDER BY d.firm";

// On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
long PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// Line j of document i: the same values for both stores.
struct Line {
  int docid, order;
  double price, count;
};
// Derives price and count from a hash of (doc, j) modulo 1000003, so both stores get identical
// lines without storing them. For doc 1, j 0: h = 427799, price (100 + 27799) / 100 = 278.99,
// count 1 + 427799 % 7 = 2. Prices run 1.00 to 1000.99 and counts 1 to 7. order is j + 1.
Line MakeLine(int doc, int j) {
  const uint64_t h = (uint64_t(doc) * 2654435761u + uint64_t(j) * 40503u) % 1000003u;
  return {doc, j + 1, double(100 + h % 100000) / 100, double(1 + h % 7)};
}
// 7919 shares no factor with 20, so 20 consecutive documents cover firms 1000..1019 once each.
// With 100,000 documents each firm gets 5,000. Document 1 goes to firm 1019.
int FirmOf(int doc) { return 1000 + (doc * 7919) % kFirms; }

using Totals = std::map<long long, double>;

// Owns the scratch folder holding DOC.DBF, GOODS.DBF and ref.sqlite. docs must be set before
// Build. db is opened by BuildSqlite.
struct Fixture {
  ks::bench::ScratchDir dir;
  int docs = 100000;
  sqlite3* db = nullptr;

  void Build() {
    const TTableDef* doc = TableDefByName("DOC");
    const TTableDef* goods = TableDefByName("GOODS");
    // Each table is created with only the one tag the query needs: the primary tag for DOC, IDOC
    // for GOODS.
    engine::Table::Create(dir.path / "DOC.DBF", EngineFieldsOf(*doc), {*doc->FindTag("IPRIMARY")});
    engine::Table::Create(dir.path / "GOODS.DBF", EngineFieldsOf(*goods), {*goods->FindTag("IDOC")});
    auto d = engine::Table::Open(dir.path / "DOC.DBF");
    auto g = engine::Table::Open(dir.path / "GOODS.DBF");
    {
      // The batch covers all appends to both tables and ends at the closing brace, before SQLite
      // is filled.
      engine::TableBatch batch({d.get(), g.get()});
      for (int i = 1; i <= docs; ++i) {
        d->AppendStart();
        Set(*d, "UID", std::to_string(i));
        Set(*d, "FIRM", std::to_string(FirmOf(i)));
        Set(*d, "FDATE", DateToYMD(EncodeDate(2026, 1, 1) + i % 365));
        d->Append();
        for (int j = 0; j < kLines; ++j) {
          const Line l = MakeLine(i, j);
          g->AppendStart();
          Set(*g, "DOCID", std::to_string(l.docid));
          Set(*g, "ORDERA", std::to_string(l.order));
          Set(*g, "PRICE", Fixed(l.price));
          Set(*g, "FCOUNT", Fixed(l.count));
          g->Append();
        }
      }
    }
    BuildSqlite();
  }

  // Maps schema field types to DBF field descriptors. Offsets start at 1 because byte 0 of a DBF
  // record is the deletion flag. Each field starts where the previous one ended: a 10-wide string
  // at 1 is followed by a field at 11.
  static std::vector<engine::DbfField> EngineFieldsOf(const TTableDef& def) {
    std::vector<engine::DbfField> fields;
    int offset = 1;
    for (const TCBFieldDef& f : CBFieldDefsOf(def)) {
      engine::DbfField e;
      e.name = f.name;
      switch (f.type) {
        case FieldType::String: e.type = 'C', e.width = f.size; break;
        case FieldType::Boolean: e.type = 'L', e.width = 1; break;
        case FieldType::Float: e.type = 'N', e.width = 19, e.decimals = 6; break;
        case FieldType::Date: e.type = 'D', e.width = 8; break;
        case FieldType::Memo:
        case FieldType::Blob: e.type = 'M', e.width = 4; break;
        case FieldType::Integer: e.type = 'N', e.width = 11; break;
      }
      e.offset = offset;
      offset += e.width;
      fields.push_back(e);
    }
    return fields;
  }

  // Six decimals, to fit the 19-wide, 6-decimal numeric fields: 278.99 becomes "278.990000".
  static std::string Fixed(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
  }

  // Fits text to the field's fixed width. Numeric fields are right-aligned and padded with leading
  // spaces, others are left-aligned and padded with trailing spaces, and longer text is cut to the
  // width. UID "42" in an 11-wide N field becomes nine spaces and "42".
  static void Set(engine::Table& t, const char* field, const std::string& text) {
    const int i = t.FieldIndex(field);
    const int width = t.fields()[size_t(i)].width;
    const bool right = t.fields()[size_t(i)].type == 'N';
    std::string bytes = text.size() >= size_t(width) ? text.substr(0, size_t(width))
                        : right                      ? std::string(size_t(width) - text.size(), ' ') + text
                                                     : text + std::string(size_t(width) - text.size(), ' ');
    t.SetFieldBytes(i, bytes);
  }

  // Mirrors the engine tables with the same generated values. The indexes are built after the
  // commit, and ANALYZE gives the planner statistics before the timed query.
  void BuildSqlite() {
    sqlite3_open((dir.path / "ref.sqlite").c_str(), &db);
    Exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-16384;");
    Exec(
        "CREATE TABLE doc(uid INTEGER, firm INTEGER, fdate TEXT);"
        "CREATE TABLE goods(docid INTEGER, ordera INTEGER, price REAL, fcount REAL);"
        "BEGIN");
    sqlite3_stmt *pd = nullptr, *pg = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO doc VALUES(?,?,?)", -1, &pd, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO goods VALUES(?,?,?,?)", -1, &pg, nullptr);
    for (int i = 1; i <= docs; ++i) {
      sqlite3_bind_int(pd, 1, i);
      sqlite3_bind_int(pd, 2, FirmOf(i));
      sqlite3_bind_text(pd, 3, DateToYMD(EncodeDate(2026, 1, 1) + i % 365).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(pd);
      sqlite3_reset(pd);
      for (int j = 0; j < kLines; ++j) {
        const Line l = MakeLine(i, j);
        sqlite3_bind_int(pg, 1, l.docid);
        sqlite3_bind_int(pg, 2, l.order);
        sqlite3_bind_double(pg, 3, l.price);
        sqlite3_bind_double(pg, 4, l.count);
        sqlite3_step(pg);
        sqlite3_reset(pg);
      }
    }
    sqlite3_finalize(pd);
    sqlite3_finalize(pg);
    Exec(
        "COMMIT; CREATE INDEX doc_uid ON doc(uid); CREATE INDEX goods_idoc ON goods(docid, ordera); "
        "ANALYZE;");
  }

  void Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      std::fprintf(stderr, "SQLite: %s\n", error);
      std::exit(1);
    }
  }

  // A new engine and database each run, so opening the tables and evaluating the relation are both
  // timed. Each result row is visited by bookmark, and its firm and TOTAL are read by zero-based
  // field position (number - 1). A repeated firm key would overwrite the earlier total.
  Totals RunRelation() {
    TCBEngine engine;
    TCBDataBase database(&engine);
    database.SetDataPath(dir.path);
    TCBDSRelate ds(&database);
    ds.SetText(kQuery);
    ds.Open();
    Totals totals;
    const TFieldNode* firm = ds.FindField("FIRM");
    const TFieldNode* total = ds.FindField("TOTAL");
    for (int r = 0; r < ds.RecordCount(); ++r) {
      ds.GotoBookmark(TCBDSRelate::Bookmark(r));
      totals[ds.FieldValue(firm->number - 1).AsInt()] = ds.FieldValue(total->number - 1).AsFloat();
    }
    return totals;
  }

  // One row per firm: the firm as a 64-bit key and the summed total as a double.
  Totals RunSqlite() {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kSql, -1, &st, nullptr);
    Totals totals;
    while (sqlite3_step(st) == SQLITE_ROW) totals[sqlite3_column_int64(st, 0)] = sqlite3_column_double(st, 1);
    sqlite3_finalize(st);
    return totals;
  }
};

// RegisterBenchmark takes plain functions, so the fixture and the results live in globals that
// Measure reaches through its template arguments. main compares them after the runs.
Fixture* fixture = nullptr;
double best_relation = 0, best_sqlite = 0;  // relation rows per second
Totals relation_totals, sqlite_totals;

// Run is the store to time, Best keeps the highest rate seen, and Result keeps the last totals for
// the agreement check.
template <Totals (Fixture::*Run)(), double* Best, Totals* Result>
void Measure(benchmark::State& state) {
  // Lines processed per run: 300,000 for the default 100,000 documents.
  const double rows = double(fixture->docs) * kLines;
  for (auto _ : state) {
    const auto start = Clock::now();
    *Result = (fixture->*Run)();
    const double rate = rows / std::chrono::duration<double>(Clock::now() - start).count();
    // The best rate over the three iterations is kept, not the mean.
    if (rate > *Best) *Best = rate;
  }
  state.SetItemsProcessed(int64_t(state.iterations() * rows));
}

}  // namespace

int main(int argc, char** argv) {
  Fixture f;
  // A first argument not starting with '-' is the document count. It is removed by shifting argv
  // down one place, so Google Benchmark never sees it: "5000 --benchmark_filter=sqlite" leaves the
  // filter as argv[1].
  if (argc > 1 && argv[1][0] != '-') {
    f.docs = std::atoi(argv[1]);
    for (int i = 1; i + 1 < argc; ++i) argv[i] = argv[i + 1];
    --argc;
  }
  fixture = &f;
  const auto built = Clock::now();
  f.Build();
  std::printf("%d documents, %d lines: built in %.1f s, peak memory %ld MB\n", f.docs, f.docs * kLines,
              std::chrono::duration<double>(Clock::now() - built).count(), PeakRssMb());
  benchmark::RegisterBenchmark("relation", Measure<&Fixture::RunRelation, &best_relation, &relation_totals>)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("sqlite", Measure<&Fixture::RunSqlite, &best_sqlite, &sqlite_totals>)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // Agreement needs the same number of firms, at least one firm, and each firm's totals within
  // 0.005 (half a kopeck). If either benchmark was filtered out, its totals stay empty and the
  // check fails.
  bool agree = relation_totals.size() == sqlite_totals.size() && !relation_totals.empty();
  for (const auto& [firm, total] : relation_totals) {
    const auto other = sqlite_totals.find(firm);
    if (other == sqlite_totals.end() || std::fabs(other->second - total) >= 0.005) agree = false;
  }
  std::printf("results %s (%zu firms)\n", agree ? "agree" : "DIFFER", relation_totals.size());
  std::printf("relation %.0f rows/s, SQLite %.0f rows/s, ratio %.2f (goal at least 0.50)\n", best_relation,
              best_sqlite, best_sqlite > 0 ? best_relation / best_sqlite : 0.0);
  std::printf("peak memory %ld MB\n", PeakRssMb());
  sqlite3_close(f.db);
  // Exits with 1 when the totals differ, so a script can detect it.
  return agree ? 0 : 1;
}
