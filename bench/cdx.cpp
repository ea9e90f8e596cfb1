// Compound index speed on 100,000 keys: bulk load, random inserts one by
// one, and seeks, each beside the same work on an SQLite index.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "scratchdir.h"
#include "storage/engine/cdx.h"

namespace {

using namespace ks::engine;

// Keys per run. Items-per-second multiplies by this.
constexpr int kKeys = 100000;
// Matches the "%10u" key format, so every key fills the tag's key length exactly.
constexpr int kKeyLength = 10;

using ks::bench::ScratchDir;

// One scratch folder for the whole process. Every index and database file below is created inside
// it.
const std::filesystem::path& Scratch() {
  static const ScratchDir dir;
  return dir.path;
}

// Keys like Str(UID, 10) of shuffled identifiers.
std::vector<std::pair<std::string, uint32_t>> RandomEntries() {
  // Seeded with 1, so every call returns the same entries. Keys are right-aligned 10-character
  // decimals below 10^9, e.g. 12345 becomes "     12345". Record numbers run 1..kKeys, so repeated
  // keys still form distinct pairs. Sorting the pairs orders by key, then record number.
  std::vector<std::pair<std::string, uint32_t>> entries;
  std::mt19937 rng(1);
  for (uint32_t r = 1; r <= kKeys; ++r) {
    char key[16];
    std::snprintf(key, sizeof key, "%10u", unsigned(rng() % 1000000000u));
    entries.emplace_back(key, r);
  }
  return entries;
}

// One tag named UID over STR(UID,10), in a new file created under the scratch folder each call.
std::unique_ptr<CdxIndex> NewIndex(const char* name) {
  auto file = File::Create(Scratch() / name);
  CdxTagDesc desc;
  desc.name = "UID";
  desc.expression = "STR(UID,10)";
  desc.key_length = kKeyLength;
  return CdxIndex::Create(file, {desc});
}

void CdxBulkBuild(benchmark::State& state) {
  auto sorted = RandomEntries();
  // Sorted once, outside the timing.
  std::sort(sorted.begin(), sorted.end());
  for (auto _ : state) {
    auto index = NewIndex("build.cdx");
    index->BeginWrite();
    // Passes a fresh copy, so sorted stays intact for the next iteration.
    index->BuildTag(index->TagAt(0), decltype(sorted)(sorted));
    index->EndWrite();
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(CdxBulkBuild)->Unit(benchmark::kMillisecond);

// One write section per insert, as the table layer brackets each record.
void CdxRandomInsert(benchmark::State& state) {
  // Entries are kept in random order, so inserts land all over the tree.
  const auto entries = RandomEntries();
  for (auto _ : state) {
    auto index = NewIndex("insert.cdx");
    CdxTag* tag = index->TagAt(0);
    for (const auto& [key, recno] : entries) {
      index->BeginWrite();
      tag->Insert(key, recno);
      index->EndWrite();
    }
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(CdxRandomInsert)->Unit(benchmark::kMillisecond);

// All inserts in one write section: the tree work without the lock brackets.
void CdxRandomInsertOneSection(benchmark::State& state) {
  const auto entries = RandomEntries();
  for (auto _ : state) {
    auto index = NewIndex("insert1.cdx");
    CdxTag* tag = index->TagAt(0);
    index->BeginWrite();
    for (const auto& [key, recno] : entries) tag->Insert(key, recno);
    index->EndWrite();
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(CdxRandomInsertOneSection)->Unit(benchmark::kMillisecond);

// The index is built once, outside the loop. Each iteration seeks every key in random order,
// reusing one position object.
void CdxSeek(benchmark::State& state) {
  auto entries = RandomEntries();
  auto index = NewIndex("seek.cdx");
  auto sorted = entries;
  std::sort(sorted.begin(), sorted.end());
  index->BeginWrite();
  index->BuildTag(index->TagAt(0), std::move(sorted));
  index->EndWrite();
  CdxTag* tag = index->TagAt(0);
  CdxPosition pos;
  for (auto _ : state) {
    index->BeginRead();
    for (const auto& [key, recno] : entries) benchmark::DoNotOptimize(tag->Seek(key, pos));
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(CdxSeek)->Unit(benchmark::kMillisecond);

// ---- SQLite reference ---------------------------------------------------------

sqlite3* NewDatabase(const char* name) {
  const auto path = Scratch() / name;
  // The old file is removed, so each iteration starts from an empty database with table t and no
  // index.
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF; CREATE TABLE t(k TEXT, r INTEGER);",
               nullptr, nullptr, nullptr);
  return db;
}

void InsertRows(sqlite3* db, const std::vector<std::pair<std::string, uint32_t>>& entries,
                bool transaction_each) {
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?)", -1, &insert, nullptr);
  // When transaction_each is true there is no BEGIN, so each insert commits on its own. This is
  // the counterpart of one write section per insert.
  if (!transaction_each) sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (const auto& [key, recno] : entries) {
    // SQLITE_STATIC is enough because key outlives the step and reset that use it.
    sqlite3_bind_text(insert, 1, key.data(), int(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(insert, 2, int(recno));
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  if (!transaction_each) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_finalize(insert);
}

// Counterpart of the bulk build: sorted rows in one transaction, then the index built over them
// afterwards.
void SqliteBulkBuild(benchmark::State& state) {
  auto sorted = RandomEntries();
  std::sort(sorted.begin(), sorted.end());
  for (auto _ : state) {
    sqlite3* db = NewDatabase("build.db");
    InsertRows(db, sorted, false);
    sqlite3_exec(db, "CREATE INDEX i ON t(k, r)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(SqliteBulkBuild)->Unit(benchmark::kMillisecond);

void SqliteRandomInsert(benchmark::State& state) {
  const auto entries = RandomEntries();
  for (auto _ : state) {
    sqlite3* db = NewDatabase("insert.db");
    // The index exists before the inserts, so each autocommitted insert also updates it.
    sqlite3_exec(db, "CREATE INDEX i ON t(k, r)", nullptr, nullptr, nullptr);
    InsertRows(db, entries, true);
    sqlite3_close(db);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(SqliteRandomInsert)->Unit(benchmark::kMillisecond);

void SqliteSeek(benchmark::State& state) {
  const auto entries = RandomEntries();
  sqlite3* db = NewDatabase("seek.db");
  InsertRows(db, entries, false);
  sqlite3_exec(db, "CREATE INDEX i ON t(k, r)", nullptr, nullptr, nullptr);
  sqlite3_stmt* seek = nullptr;
  // Finds the first row whose key is not below the given one, the counterpart of a tag seek. One
  // step per key reads just that row.
  sqlite3_prepare_v2(db, "SELECT k, r FROM t WHERE k >= ? ORDER BY k, r LIMIT 1", -1, &seek, nullptr);
  for (auto _ : state) {
    for (const auto& [key, recno] : entries) {
      sqlite3_bind_text(seek, 1, key.data(), int(key.size()), SQLITE_STATIC);
      benchmark::DoNotOptimize(sqlite3_step(seek));
      sqlite3_reset(seek);
    }
  }
  sqlite3_finalize(seek);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(SqliteSeek)->Unit(benchmark::kMillisecond);

}  // namespace
