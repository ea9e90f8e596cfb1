// The document table through the table layer beside the same work in
// SQLite: append N rows (100,000 unless given as the first argument) of the
// document table's layout with its memo and its 26 tags, then 100,000
// random seeks by the primary tag, one full ordered scan by a compound tag,
// one full scan in natural order, and last 2,000 more rows each committed
// alone (as the program saves a document). SQLite gets the same columns,
// the 26 tags as indexes (the same key parts, descending parts descending,
// live rows only) and a page cache as large as the engine's; its appends
// run in one transaction beside the engine's batch, its single rows each in
// a transaction of its own in WAL mode with synchronous=NORMAL. Prints both
// throughputs, their ratio, the files' sizes and the peak memory of the
// process after each part.
//
// A plain program with its own main:
//   bench_storage [rows] [--engine-only | --sqlite-only] [--unbatched] [--reindex]
// --unbatched: the engine's appends commit row by row, as before batches.
// --reindex: the index is built anew at the end, and its size and page
// fill are printed beside those of the index the appends grew.
// A run with 1000000 rows checks that a million documents fit one folder.
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/rucase.h"
#include "scratchdir.h"
#include "storage/cbdataset.h"
#include "storage/engine/cdx.h"
#include "storage/engine/table_batch.h"
#include "storage/schema.h"
#include "storage/schemalayout.h"

namespace {

using namespace ks;
using Clock = std::chrono::steady_clock;

constexpr int kSeeks = 100000;
constexpr int kSinglePosts = 2000;
constexpr size_t kPageCacheBytes = size_t{16} << 20;
constexpr const char* kScanTag = "ICOMMON";

using ks::bench::ScratchDir;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A throughput by the clock and by the processor time the process used
// (the second does not suffer from other programs on a shared machine).
struct Rate {
  double wall = 0, cpu = 0;
};

struct Timer {
  Clock::time_point wall = Clock::now();
  double cpu = CpuSeconds();
  Rate Per(size_t items) const {
    return {double(items) / std::chrono::duration<double>(Clock::now() - wall).count(),
            double(items) / (CpuSeconds() - cpu)};
  }
};

long PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// One document row; the same values go to both stores.
struct Doc {
  int uid, ftype, intnum, firm, partner, currid, peopleid, folder, findent;
  int date;  // day serial
  double fsum, rate, nsp;
  bool usensp, bycurr;
  std::string strnum, memo;
};

// Row i of the run, the same every time it is made (rows are made as they
// are stored, so that the run holds no table in memory).
Doc MakeDoc(int i) {
  static const char* words[] = {"Счёт", "Акт", "ТОРГ-12", "Платёжка", "б/н", "Договор «Лето»"};
  uint64_t state = uint64_t(i) * 0x9E3779B97F4A7C15ull + 1;
  const auto next = [&state] {  // splitmix64
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  Doc d;
  d.uid = 1000 + i;
  d.ftype = 10 * (1 + int(next() % 16));
  d.intnum = 1 + int(next() % 5000);
  d.firm = 1000 + int(next() % 20);
  d.partner = 1000 + int(next() % 2000);
  d.currid = int(next() % 4);
  d.peopleid = 1000 + int(next() % 50);
  d.folder = int(next() % 8);
  d.findent = int(next() % 3);
  d.date = EncodeDate(2000, 1, 1) + int(next() % 3650);
  d.fsum = double(next() % 10000000) / 100;
  d.rate = 0.18;
  d.nsp = 0;
  d.usensp = next() % 2;
  d.bycurr = next() % 5 == 0;
  d.strnum = std::string(words[next() % 6]) + " " + std::to_string(d.intnum);
  d.memo = "NAME=C:ООО «Ромашка» — поставщик №" + std::to_string(next() % 1000) +
           "\r\nSUMNDS=F:" + std::to_string(d.fsum * 0.18) + "\r\nPURPOSE=C:Оплата по счёту " + d.strnum +
           std::string(next() % 200, '.') + "\r\n";
  return d;
}

struct Figures {
  Rate append, seek, scan, natural, single;  // rows per second
  int rows = 0;                              // rows of the bulk append
  double file_mb = 0;                        // the store's files after it
  double cdx_mb = 0;                         // the engine's index alone
  long rss_mb = 0;
};

// ---- The engine --------------------------------------------------------------------------

double FileMb(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : double(size) / (1 << 20);
}

// Where the index's size comes from: entries per page and fill, by tag.
void PrintFills(engine::Table& table) {
  size_t pages = 0;
  for (const auto& [name, fill] : table.TagFills()) {
    pages += fill.leaf_pages + fill.interior_pages;
    std::printf(
        "  tag %-9s %7.2f entries per leaf, leaves %6.1f%% full (%llu), interior pages %6.1f%% full (%llu)\n",
        name.c_str(), double(fill.entries) / double(std::max<uint64_t>(fill.leaf_pages, 1)),
        fill.leaf_fill * 100, static_cast<unsigned long long>(fill.leaf_pages), fill.interior_fill * 100,
        static_cast<unsigned long long>(fill.interior_pages));
  }
  std::printf("  tag pages: %.1f MB\n", double(pages) * 512 / (1 << 20));
}

// The index built anew from the table (pages filled to the brim), beside
// the one the appends grew.
void Reindex(const std::filesystem::path& folder) {
  const TTableDef& def = *TableDefByName("DOC");
  const Timer start;
  engine::Table::CreateIndex(folder / "DOC.DBF", def.tags);
  const auto table = engine::Table::Open(folder / "DOC.DBF");
  std::printf("  after a reindex (%.0f rows/s): DOC.CDX %.1f MB\n", start.Per(table->RecordCount()).wall,
              FileMb(folder / "DOC.CDX"));
  PrintFills(*table);
}

Figures RunEngine(const std::filesystem::path& folder, int count, const std::vector<int>& seeks, bool batched,
                  bool reindex) {
  engine::CdxIndex::SetCacheCapacity(kPageCacheBytes);
  const TTableDef& def = *TableDefByName("DOC");
  TCBEngine engine;
  TCBDataBase db(&engine);
  db.SetDataPath(folder);
  TCBDataSet ds(&db, "DOC");
  ds.SetTableName("DOC.DBF");
  ds.FieldDefs = CBFieldDefsOf(def);
  ds.TagDefs = def.tags;
  ds.CreateTable();
  ds.Open();
  Figures f;

  TCBField& uid = ds.FieldByName("UID");
  TCBField& ftype = ds.FieldByName("FTYPE");
  TCBField& fdate = ds.FieldByName("FDATE");
  TCBField& intnum = ds.FieldByName("INTNUM");
  TCBField& strnum = ds.FieldByName("STRNUM");
  TCBField& firm = ds.FieldByName("FIRM");
  TCBField& partner = ds.FieldByName("PARTNER");
  TCBField& fsum = ds.FieldByName("FSUM");
  TCBField& rate = ds.FieldByName("RATE");
  TCBField& nsp = ds.FieldByName("NSP");
  TCBField& usensp = ds.FieldByName("USENSP");
  TCBField& fcomplex = ds.FieldByName("FCOMPLEX");
  TCBField& currid = ds.FieldByName("CURRID");
  TCBField& bycurr = ds.FieldByName("BYCURR");
  TCBField& peopleid = ds.FieldByName("PEOPLEID");
  TCBField& folder_field = ds.FieldByName("FOLDER");
  TCBField& findent = ds.FieldByName("FINDENT");
  TCBField& fversion = ds.FieldByName("FVERSION");
  // Stores row i; false when the format's limits (a .cdx ends at 4 GB)
  // refuse it.
  const auto post = [&](int i) {
    const Doc d = MakeDoc(i);
    ds.Append();
    uid.SetAsInteger(d.uid);
    ftype.SetAsInteger(d.ftype);
    fdate.SetAsDate(d.date);
    intnum.SetAsInteger(d.intnum);
    strnum.SetAsString(d.strnum);
    firm.SetAsInteger(d.firm);
    partner.SetAsInteger(d.partner);
    fsum.SetAsFloat(d.fsum);
    rate.SetAsFloat(d.rate);
    nsp.SetAsFloat(d.nsp);
    usensp.SetAsBoolean(d.usensp);
    fcomplex.SetAsString(d.memo);
    currid.SetAsInteger(d.currid);
    bycurr.SetAsBoolean(d.bycurr);
    peopleid.SetAsInteger(d.peopleid);
    folder_field.SetAsInteger(d.folder);
    findent.SetAsInteger(d.findent);
    fversion.SetAsInteger(1);
    try {
      ds.Post();
      return true;
    } catch (const Exception& error) {
      ds.Cancel();
      std::printf("  engine: row %d refused: %s\n", i + 1, error.what());
      return false;
    }
  };

  Timer start;
  std::unique_ptr<engine::TableBatch> batch;
  if (batched) batch = std::make_unique<engine::TableBatch>(std::vector<engine::Table*>{ds.table()});
  while (f.rows < count && post(f.rows)) ++f.rows;
  batch.reset();  // the last slice commits
  f.append = start.Per(size_t(f.rows));
  const double dbf = FileMb(folder / "DOC.DBF"), cdx = FileMb(folder / "DOC.CDX"),
               fpt = FileMb(folder / "DOC.FPT");
  f.file_mb = dbf + cdx + fpt;
  f.cdx_mb = cdx;
  std::printf("  engine files: DOC.DBF %.1f MB, DOC.CDX %.1f MB, DOC.FPT %.1f MB (%.1f MB)\n", dbf, cdx, fpt,
              f.file_mb);

  ds.SetIndexName("IPRIMARY");
  size_t found = 0, bytes = 0;
  start = Timer();
  size_t expected = 0;
  for (int key : seeks) {
    expected += key < 1000 + f.rows;
    if (ds.FindKey(Str(key))) {
      ++found;
      bytes += strnum.AsString().size();
    }
  }
  f.seek = start.Per(seeks.size());
  if (found != expected) std::fprintf(stderr, "engine: %zu of %zu seeks found\n", found, expected);

  ds.SetIndexName(kScanTag);
  size_t rows = 0;
  start = Timer();
  for (ds.First(); !ds.Eof(); ds.Next()) {
    ++rows;
    bytes += size_t(uid.AsInteger()) + strnum.AsString().size();
  }
  f.scan = start.Per(rows);
  if (rows != size_t(f.rows)) std::fprintf(stderr, "engine: scan met %zu of %d rows\n", rows, f.rows);

  ds.SetIndexName("");
  rows = 0;
  start = Timer();
  for (ds.First(); !ds.Eof(); ds.Next()) {
    ++rows;
    bytes += size_t(uid.AsInteger()) + strnum.AsString().size();
  }
  f.natural = start.Per(rows);
  if (rows != size_t(f.rows)) std::fprintf(stderr, "engine: natural scan met %zu of %d rows\n", rows, f.rows);
  if (bytes == 0) std::fprintf(stderr, "engine: nothing read\n");

  int singles = 0;
  start = Timer();
  while (singles < kSinglePosts && post(f.rows + singles)) ++singles;
  f.single = start.Per(size_t(singles));

  PrintFills(*ds.table());
  ds.Close();
  if (reindex) Reindex(folder);
  f.rss_mb = PeakRssMb();
  return f;
}

// ---- SQLite --------------------------------------------------------------------------------

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n  in %s\n", error ? error : "?", sql.c_str());
    std::exit(1);
  }
}

// A tag's key parts as SQL index columns: Str(X, 10) -> x, DTOS(X) -> x
// (dates are stored as their DTOS text), Upper(Left(X, n)) ->
// upper(substr(x,1,n)), Descend(a+b) -> a DESC, b DESC.
std::string SqlColumns(std::string expression) {
  std::string out;
  const auto add = [&](std::string part, bool desc) {
    part = RuLower(Trim(part));
    std::string column;
    if (part.rfind("str(", 0) == 0) {
      column = part.substr(4, part.find(',') - 4);
    } else if (part.rfind("dtos(", 0) == 0) {
      column = part.substr(5, part.find(')') - 5);
    } else if (part.rfind("upper(left(", 0) == 0) {
      const size_t comma = part.find(',');
      column = "upper(substr(" + part.substr(11, comma - 11) + ",1," +
               Trim(part.substr(comma + 1, part.find(')') - comma - 1)) + "))";
    } else {
      column = part;
    }
    out += (out.empty() ? "" : ", ") + column + (desc ? " DESC" : "");
  };
  // Split at the top-level '+' signs; Descend(...) splits inside.
  const auto split = [&](const std::string& text, bool desc, auto& self) -> void {
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && text[i] == '(') ++depth;
      if (i < text.size() && text[i] == ')') --depth;
      if (i == text.size() || (text[i] == '+' && depth == 0)) {
        const std::string part = Trim(text.substr(start, i - start));
        if (RuLower(part).rfind("descend(", 0) == 0)
          self(part.substr(8, part.size() - 9), !desc, self);
        else
          add(part, desc);
        start = i + 1;
      }
    }
  };
  split(expression, false, split);
  return out;
}

Figures RunSqlite(const std::filesystem::path& folder, int count, const std::vector<int>& seeks) {
  sqlite3* db = nullptr;
  if (sqlite3_open((folder / "doc.sqlite").c_str(), &db) != SQLITE_OK) std::exit(1);
  Exec(db, "PRAGMA synchronous=OFF; PRAGMA cache_size=-" + std::to_string(kPageCacheBytes / 1024));
  Exec(db,
       "CREATE TABLE doc(uid INTEGER, ftype INTEGER, fdate TEXT, intnum INTEGER, strnum TEXT, firm INTEGER,"
       " partner INTEGER, fsum REAL, rate REAL, nsp REAL, usensp INTEGER, fcomplex TEXT, currid INTEGER,"
       " bycurr INTEGER, peopleid INTEGER, folder INTEGER, findent INTEGER, fversion INTEGER,"
       " deleted INTEGER NOT NULL DEFAULT 0)");
  const TTableDef& def = *TableDefByName("DOC");
  for (const engine::TagDef& t : def.tags)
    Exec(db, "CREATE INDEX " + t.name + " ON doc(" + SqlColumns(t.expression) + ")" +
                 (t.filter.empty() ? "" : " WHERE deleted = 0"));
  Figures f;

  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(
      db,
      "INSERT INTO doc(uid, ftype, fdate, intnum, strnum, firm, partner, fsum, rate, nsp, usensp,"
      " fcomplex, currid, bycurr, peopleid, folder, findent, fversion)"
      " VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,1)",
      -1, &insert, nullptr);
  const auto insert_row = [&](int i) {
    const Doc d = MakeDoc(i);
    const std::string date = DateToYMD(d.date);
    int column = 0;
    sqlite3_bind_int(insert, ++column, d.uid);
    sqlite3_bind_int(insert, ++column, d.ftype);
    sqlite3_bind_text(insert, ++column, date.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, ++column, d.intnum);
    sqlite3_bind_text(insert, ++column, d.strnum.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int(insert, ++column, d.firm);
    sqlite3_bind_int(insert, ++column, d.partner);
    sqlite3_bind_double(insert, ++column, d.fsum);
    sqlite3_bind_double(insert, ++column, d.rate);
    sqlite3_bind_double(insert, ++column, d.nsp);
    sqlite3_bind_int(insert, ++column, d.usensp);
    sqlite3_bind_text(insert, ++column, d.memo.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int(insert, ++column, d.currid);
    sqlite3_bind_int(insert, ++column, d.bycurr);
    sqlite3_bind_int(insert, ++column, d.peopleid);
    sqlite3_bind_int(insert, ++column, d.folder);
    sqlite3_bind_int(insert, ++column, d.findent);
    if (sqlite3_step(insert) != SQLITE_DONE) std::exit(1);
    sqlite3_reset(insert);
  };
  Timer start;
  Exec(db, "BEGIN");
  for (int i = 0; i < count; ++i) insert_row(i);
  Exec(db, "COMMIT");
  f.append = start.Per(size_t(count));
  f.rows = count;
  f.file_mb = FileMb(folder / "doc.sqlite");
  std::printf("  SQLite file: %.1f MB\n", f.file_mb);

  sqlite3_stmt* seek = nullptr;
  sqlite3_prepare_v2(db, "SELECT strnum FROM doc WHERE uid = ? AND deleted = 0 LIMIT 1", -1, &seek, nullptr);
  size_t found = 0, bytes = 0;
  start = Timer();
  for (int key : seeks) {
    sqlite3_bind_int(seek, 1, key);
    if (sqlite3_step(seek) == SQLITE_ROW) {
      ++found;
      bytes += size_t(sqlite3_column_bytes(seek, 0));
    }
    sqlite3_reset(seek);
  }
  f.seek = start.Per(seeks.size());
  sqlite3_finalize(seek);
  if (found != seeks.size()) std::fprintf(stderr, "sqlite: %zu of %zu seeks found\n", found, seeks.size());

  const engine::TagDef* scan_tag = def.FindTag(kScanTag);
  const std::string scan_sql =
      "SELECT uid, strnum FROM doc WHERE deleted = 0 ORDER BY " + SqlColumns(scan_tag->expression);
  sqlite3_stmt* plan = nullptr;
  sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + scan_sql).c_str(), -1, &plan, nullptr);
  while (sqlite3_step(plan) == SQLITE_ROW)
    std::printf("  SQLite scan plan: %s\n", reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
  sqlite3_finalize(plan);
  sqlite3_stmt* scan = nullptr;
  sqlite3_prepare_v2(db, scan_sql.c_str(), -1, &scan, nullptr);
  size_t rows = 0;
  start = Timer();
  while (sqlite3_step(scan) == SQLITE_ROW) {
    ++rows;
    bytes += size_t(sqlite3_column_int(scan, 0)) + size_t(sqlite3_column_bytes(scan, 1));
  }
  f.scan = start.Per(rows);
  sqlite3_finalize(scan);
  if (rows != size_t(count)) std::fprintf(stderr, "sqlite: scan met %zu of %zu rows\n", rows, size_t(count));

  sqlite3_prepare_v2(db, "SELECT uid, strnum FROM doc WHERE deleted = 0", -1, &scan, nullptr);
  rows = 0;
  start = Timer();
  while (sqlite3_step(scan) == SQLITE_ROW) {
    ++rows;
    bytes += size_t(sqlite3_column_int(scan, 0)) + size_t(sqlite3_column_bytes(scan, 1));
  }
  f.natural = start.Per(rows);
  sqlite3_finalize(scan);
  if (rows != size_t(count))
    std::fprintf(stderr, "sqlite: natural scan met %zu of %zu rows\n", rows, size_t(count));
  if (bytes == 0) std::fprintf(stderr, "sqlite: nothing read\n");

  // Each row a transaction of its own, durable at the next checkpoint.
  Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
  start = Timer();
  for (int i = count; i < count + kSinglePosts; ++i) insert_row(i);
  f.single = start.Per(size_t(kSinglePosts));
  sqlite3_finalize(insert);
  sqlite3_close(db);
  f.rss_mb = PeakRssMb();
  return f;
}

void Print(const char* what, Rate ours, Rate theirs, double goal) {
  const double ratio = ours.wall / theirs.wall;
  std::printf("  %-24s %10.0f %10.0f %7.2f   %10.0f %10.0f %7.2f   (goal %.1f: %s)\n", what, ours.wall,
              theirs.wall, ratio, ours.cpu, theirs.cpu, ours.cpu / theirs.cpu, goal,
              ratio >= goal ? "met" : "MISSED");
}

void PrintOne(const char* what, Rate rate) {
  std::printf("  %-24s %10.0f   (per processor second %.0f)\n", what, rate.wall, rate.cpu);
}

}  // namespace

int main(int argc, char** argv) {
  int count = 100000;
  bool engine_only = false, sqlite_only = false, batched = true, reindex = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--engine-only") == 0)
      engine_only = true;
    else if (std::strcmp(argv[i], "--sqlite-only") == 0)
      sqlite_only = true;
    else if (std::strcmp(argv[i], "--unbatched") == 0)
      batched = false;
    else if (std::strcmp(argv[i], "--reindex") == 0)
      reindex = true;
    else
      count = std::atoi(argv[i]);
  }
  if (count <= 0) count = 100000;
  std::mt19937 rng(7);
  std::vector<int> seeks;
  for (int i = 0; i < kSeeks; ++i) seeks.push_back(1000 + int(rng() % uint32_t(count)));
  const ScratchDir scratch;

  std::printf(
      "Document table: %d rows of 18 fields with a memo and 26 tags; %d seeks by IPRIMARY; a scan by %s\n",
      count, kSeeks, kScanTag);
  if (sqlite_only) {
    const Figures theirs = RunSqlite(scratch.path, count, seeks);
    std::printf("  SQLite: peak memory of the process %ld MB\n", theirs.rss_mb);
    PrintOne("append (rows/s)", theirs.append);
    PrintOne("seek (seeks/s)", theirs.seek);
    PrintOne("ordered scan (rows/s)", theirs.scan);
    PrintOne("natural scan (rows/s)", theirs.natural);
    PrintOne("single posts (rows/s)", theirs.single);
    return 0;
  }
  if (!batched) std::printf("  the engine's appends commit row by row\n");
  const Figures ours = RunEngine(scratch.path, count, seeks, batched, reindex);
  std::printf("  engine: peak memory of the process %ld MB\n", ours.rss_mb);
  if (engine_only) {
    PrintOne("append (rows/s)", ours.append);
    PrintOne("seek (seeks/s)", ours.seek);
    PrintOne("ordered scan (rows/s)", ours.scan);
    PrintOne("natural scan (rows/s)", ours.natural);
    PrintOne("single posts (rows/s)", ours.single);
    return 0;
  }
  const Figures theirs = RunSqlite(scratch.path, count, seeks);
  std::printf("  after SQLite: peak memory of the process %ld MB\n", theirs.rss_mb);
  std::printf("  %-24s %10s %10s %7s   %10s %10s %7s\n", "", "engine", "SQLite", "ratio", "engine/cpu",
              "SQLite/cpu", "ratio");
  Print(batched ? "batched append (rows/s)" : "append (rows/s)", ours.append, theirs.append, 1.0);
  Print("single posts (rows/s)", ours.single, theirs.single, 1.0);
  Print("seek (seeks/s)", ours.seek, theirs.seek, 2.0);
  Print("ordered scan (rows/s)", ours.scan, theirs.scan, 1.0);
  Print("natural scan (rows/s)", ours.natural, theirs.natural, 2.0);
  std::printf("  files (MB): engine %.1f, SQLite %.1f, ratio %.2f; DOC.CDX per 100,000 rows %.1f MB\n",
              ours.file_mb, theirs.file_mb, ours.file_mb / theirs.file_mb,
              ours.cdx_mb * 100000.0 / ours.rows);
  if (ours.rows < count) std::printf("  engine: only %d of %d rows fit (MISSED)\n", ours.rows, count);
  return 0;
}
