// Bank directory import of 50,000 banks: reading an ED807 message, the
// first import into an empty BANK (appends), an import of the same
// directory (nothing to write) and of a changed one (every row rewritten);
// beside them SQLite inserting the same rows into a table with the same
// five indexes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "scratchdir.h"
#include "service/bankimport.h"
#include "storage/cbdataset.h"
#include "storage/schemalayout.h"
#include "storage/upgrade.h"

namespace {

using namespace ks;
// Banks per generated directory. The items-per-second figures multiply by this.
constexpr int kBanks = 50000;

using ks::bench::ScratchDir;

// Builds an ED807 document of kBanks entries. variant only shifts the number in each bank's name:
// variant 1 renames every bank while keeping its BIC and account. Bank 5 gets BIC "040000005" and
// account "301018104000" followed by 10000005.
std::string Ed807(int variant) {
  std::string xml = "<ED807 xmlns=\"urn:cbr-ru:ed:v2.0\">";
  for (int i = 0; i < kBanks; ++i) {
    char bic[16];
    std::snprintf(bic, sizeof bic, "04%07d", i);
    xml += std::string("<BICDirectoryEntry BIC=\"") + bic + "\"><ParticipantInfo NameP=\"Банк " +
           std::to_string(i + variant) +
           "\" Rgn=\"45\" Ind=\"117312\" Tnp=\"г\" Nnp=\"Москва\" Adr=\"ул. Тверская, 1\"/>"
           "<Accounts Account=\"301018104000" +
           std::to_string(10000000 + i) +
           "\" RegulationAccountType=\"CRSA\" AccountStatus=\"ACAC\"/></BICDirectoryEntry>";
  }
  return xml + "</ED807>";
}

// Creates BANK.DBF from the schema's BANK definition in db's folder and opens a dataset with the
// schema's fields and tags. The returned dataset refers to db, which must outlive it.
std::unique_ptr<TCBDataSet> EmptyBank(TCBDataBase& db) {
  auto bank = std::make_unique<TCBDataSet>(&db, "cbtBank");
  const TTableDef& def = *TableDefByName("BANK");
  bank->SetTableName("BANK.DBF");
  bank->FieldDefs = CBFieldDefsOf(def);
  bank->TagDefs = def.tags;
  CreateTableFromSchema(db, def);
  bank->Open();
  return bank;
}

void BM_ReadEd807(benchmark::State& state) {
  const std::string xml = Ed807(0);
  // Times parsing only. The row count is passed to DoNotOptimize so the parse is not discarded.
  for (auto _ : state) benchmark::DoNotOptimize(ReadEd807(xml).rows.size());
  state.SetItemsProcessed(state.iterations() * kBanks);
}
BENCHMARK(BM_ReadEd807)->Unit(benchmark::kMillisecond);

void BM_Import(benchmark::State& state) {
  // Both directories are parsed once, outside any timing.
  const BankDirectory first = ReadEd807(Ed807(0));
  const BankDirectory changed = ReadEd807(Ed807(1));
  for (auto _ : state) {
    // Each iteration gets a new folder, engine and database. The pre-load for arguments 1 and 2 is
    // untimed too.
    state.PauseTiming();
    ScratchDir dir;
    TCBEngine engine;
    TCBDataBase db(&engine);
    db.SetDataPath(dir.path);
    // bank is declared after db, so it is destroyed before the database and engine it uses.
    auto bank = EmptyBank(db);
    if (state.range(0) > 0) ReplaceBankRows(*bank, first, nullptr);
    state.ResumeTiming();
    // Only this call is timed. Argument 2 writes the renamed directory over the first one,
    // arguments 0 and 1 write the first directory.
    ReplaceBankRows(*bank, state.range(0) == 2 ? changed : first, nullptr);
    state.PauseTiming();
    // Closing the table is kept out of the timing.
    bank->Close();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBanks);
}
// 0: into an empty table; 1: the same directory again; 2: a changed one.
BENCHMARK(BM_Import)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

// The SQLite counterpart of the first import. Creating the table and its five indexes is untimed.
// Preparing the insert, finding the columns, the inserts and the commit are timed.
void BM_SqliteReference(benchmark::State& state) {
  const BankDirectory dir = ReadEd807(Ed807(0));
  for (auto _ : state) {
    state.PauseTiming();
    ScratchDir scratch;
    sqlite3* db = nullptr;
    sqlite3_open((scratch.path / "bank.db").c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE bank(newnum TEXT, ksnp TEXT, nameb TEXT, vkey_b TEXT, namep TEXT,"
                 " nnp TEXT, adr TEXT, uid INTEGER);"
                 "CREATE INDEX ibik ON bank(upper(newnum)); CREATE INDEX icordep ON bank(upper(ksnp));"
                 "CREATE INDEX iname ON bank(upper(nameb)); CREATE INDEX ikey ON bank(vkey_b);"
                 "CREATE INDEX iprimary ON bank(uid);",
                 nullptr, nullptr, nullptr);
    state.ResumeTiming();
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO bank VALUES(?,?,?,?,?,?,?,NULL)", -1, &insert, nullptr);
    const char* kFields[] = {"NEWNUM", "KSNP", "NAMEB", "VKEY_B", "NAMEP", "NNP", "ADR"};
    // at holds, for each of the seven field names, the column positions in dir.fields with that
    // name, in kFields order. The i-th entry becomes parameter i + 1.
    std::vector<size_t> at;
    for (const char* f : kFields)
      for (size_t i = 0; i < dir.fields.size(); ++i)
        if (dir.fields[i] == f) at.push_back(i);
    // All rows go in one transaction.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const auto& row : dir.rows) {
      for (size_t i = 0; i < at.size(); ++i) {
        const std::string text = row[at[i]].AsString();
        // SQLITE_TRANSIENT makes SQLite copy text, which is destroyed at the end of each pass. uid
        // stays NULL from the statement text.
        sqlite3_bind_text(insert, static_cast<int>(i) + 1, text.c_str(), -1, SQLITE_TRANSIENT);
      }
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(insert);
    state.PauseTiming();
    sqlite3_close(db);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kBanks);
}
BENCHMARK(BM_SqliteReference)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
