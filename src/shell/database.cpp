#include "shell/database.h"

#include <system_error>

#include "base/clock.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "base/rucase.h"
#include "base/settingkeys.h"
#include "base/userinterface.h"
#include "dictionaries/dictrules.h"
#include "shell/appstate.h"
#include "shell/todaysdefaults.h"
#include "storage/deletecheck.h"
#include "storage/fileswap.h"
#include "storage/identifiers.h"
#include "storage/openrepair.h"
#include "storage/upgrade.h"

namespace ks {
namespace fs = std::filesystem;

namespace {

// Whether a forcing switch of the command line is present.
bool Forced(const std::string& name) {
  const CommandLine& cl = App().command_line;
  static const std::pair<const char*, bool CommandLine::*> kSwitches[] = {
      {"restructure", &CommandLine::restructure}, {"reindex", &CommandLine::reindex},
      {"fixgoodsnsp", &CommandLine::fixgoodsnsp}, {"convertpeople", &CommandLine::convertpeople},
      {"reaggregate", &CommandLine::reaggregate}, {"regroup", &CommandLine::regroup},
      {"bankimport", &CommandLine::bankimport},   {"fixcrypt14", &CommandLine::fixcrypt14},
      {"fixcrypt27", &CommandLine::fixcrypt27}};
  for (const auto& [n, flag] : kSwitches)
    if (name == n) return cl.*flag;
  return false;
}

// The rules every table object follows: identifiers before the first
// post, the deletion rules of documents, and the fast Locate by UID.
void InstallTableRules(TDataModules& m) {
  TCBDataSet& lines = m.main.cbtLines();
  auto with_uid = [&](TTableSet& set) {
    for (const auto& ds : set.datasets()) {
      const TTableDef* def = TableDefByName(ds->TableName());
      if (!def || def->primary_key != std::vector<std::string>{"UID"}) continue;
      ds->BeforePost = [&lines](TCBDataSet& d) { SetAutoIncBeforePost(lines, d); };
    }
  };
  with_uid(m.main.tables);
  with_uid(m.dict.lists);
  with_uid(m.dict.grids);
  with_uid(m.find.tables);
  InstallDeleteRules(m.main.cbtDoc(), m.find, "Удалить документ?", "Документ не может быть удален");
  InstallDictionaryRules(m);

  m.main.dtbDocumentor.OnTableLocate = [&find = m.find](TCBDataSet& ds, const std::string& fields,
                                                        const std::vector<std::string>& values,
                                                        bool case_insensitive, bool partial) {
    LocateHookAnswer answer;
    if (!Get(keys::kFastLocate2) || case_insensitive || partial || !SameText(Trim(fields), "uid"))
      return answer;  // the standard search
    answer.mode = LocateHookAnswer::Handled;
    TCBDataSet* twin = find.FindTable(ds.TableName());
    if (!twin) throw Exception("can not get find-table for " + ds.TableName());
    const auto uid = values.empty() ? std::nullopt : ParseInt(values[0]);
    if (!uid) return answer;
    if (!twin->Active()) twin->Open();
    twin->SetIndexName("IPRIMARY");
    if (!twin->FindKey(Str(static_cast<double>(*uid), 10))) return answer;
    ds.SetRecNo(twin->RecNo());
    // The row the dataset stands on must really be that one.
    answer.found = ds.RecNo() == twin->RecNo() && ds.FieldByName("UID").AsInteger() == *uid;
    return answer;
  };
}

// A file swap (restore, pack) that another run left unfinished is undone
// before anything opens, while the whole folder is held.
void RollBackInterruptedSwap(const fs::path& folder) {
  if (!SwapPending(folder) || SwapOwnedHere(folder)) return;
  auto hold = TFolderHold::TryAcquire(folder);
  if (!hold) throw Exception(kDataBusy);
  std::string names;
  for (const std::string& name : RollBackSwap(folder)) names += (names.empty() ? "" : ", ") + name;
  UI().ShowInfo("Прерванная замена файлов данных отменена, прежние файлы возвращены: " + names);
}

void ValidateDefaultCurrency(TDataModules& m) {
  TCBDataSet* curr = m.dict.lists.ByTable("CURREXCH");
  if (!curr || !curr->Active()) return;
  const int64_t current = Get(keys::kDefCurrId);
  for (curr->First(); !curr->Eof(); curr->Next())
    if (curr->FieldByName("UID").AsInteger() == current) return;
  curr->First();
  Set(keys::kDefCurrId, curr->IsEmpty() ? 0 : curr->FieldByName("UID").AsInteger());
}

}  // namespace

DatabaseHooks& Hooks() {
  static DatabaseHooks hooks;
  return hooks;
}

int OpenDatabase() {
  AppState& app = App();
  TDataModules& m = DataModules();
  TCBDataBase& db = m.main.dtbDocumentor;
  int result = kOpenFailed;
  const bool read_only = db.ReadOnly();
  try {
    const fs::path folder = app.DatabaseFolder();
    if (app.command_line.repair && Hooks().repair_headers) Hooks().repair_headers(folder);
    fs::create_directories(folder);
    RollBackInterruptedSwap(folder);
    db.SetDataPath(folder);
    InstallTableRules(m);
    // A new folder: every table of the schema. (Looking for the data of a
    // previous product generation through its old engine is not offered
    // on this system.)
    if (!HasTableFiles(folder)) {
      CreateEmptyDatabase(db);
      WriteTodaysDefaults();
    }

    Random().Reseed();
    // A folder of tables without the counter table gets one (stored
    // version 0), so that the upgrade can run at all.
    const TTableDef& lines_def = *TableDefByName("LINES");
    if (bool exists = false; TableFile(folder, lines_def, ".DBF", &exists), !exists)
      CreateTableFromSchema(db, lines_def);
    TCBDataSet& lines = m.main.cbtLines();
    OpenWithRepair(lines);
    app.stored_version = ReadStoredVersion(lines);
    app.dbgid = ReadOrCreateDbgid(lines);
    lines.Close();

    if (TCBDataSet* users = m.find.FindTable("USERDAT"); users) {
      bool exists = false;
      TableFile(folder, *TableDefByName("USERDAT"), ".DBF", &exists);
      if (exists && Hooks().logon && !Hooks().logon(m)) {
        result = kOpenNoLogon;
        Abort();
      }
    }

    db.SetReadOnly(false);
    app.upgraded = app.stored_version < kSchemaVersion;
    UpgradeContext ctx{db, m.main.dtbRestructure, m, app.stored_version, Forced};
    if (Upgrades().AnyNeeded(UpgradePhase::BeforeOpen, ctx)) {
      // Steps that replace files run only while the whole folder is ours.
      auto hold = TFolderHold::TryAcquire(folder);
      if (!hold) throw Exception(kDataBusy);
      Upgrades().Run(UpgradePhase::BeforeOpen, ctx);
    }

    OpenWithRepair(lines);
    Upgrades().Run(UpgradePhase::AfterCounters, ctx);
    m.find.tables.OpenAll();
    if (!app.command_line.noquickcheck) CheckCounters(lines, m.find);
    if (app.command_line.checkautoinc) RepairIdentifiers(lines, m.find);
    Upgrades().Run(UpgradePhase::OpeningTables, ctx);
    m.main.tables.OpenAll();
    m.dict.lists.OpenAll();
    m.dict.grids.OpenAll();
    Upgrades().Run(UpgradePhase::AfterOpen, ctx);
    WriteStoredVersion(lines, kSchemaVersion);
    db.SetReadOnly(read_only);
    ValidateDefaultCurrency(m);
    return kOpenOk;
  } catch (const ECBReadFile&) {
    db.SetReadOnly(read_only);
    return kOpenReadError;
  } catch (const EAbort&) {
    db.SetReadOnly(read_only);
    return result;
  } catch (const std::exception& e) {
    db.SetReadOnly(read_only);
    UI().ShowError(e.what());
    return kOpenFailed;
  }
}

void CloseDatabase() {
  if (Hooks().close_sheets) Hooks().close_sheets();
  DataModules().CloseAll();
}

std::unique_ptr<TFolderHold> CheckDataFree() { return ks::CheckDataFree(App().DatabaseFolder()); }

fs::path CopyToWarningFolder() { return ks::CopyToWarningFolder(App().DatabaseFolder()); }

void RefreshMainWindow() {
  if (Hooks().refresh_main_window) Hooks().refresh_main_window();
}

int RunServiceOperation(const std::function<void(TFolderHold&)>& operation) {
  CloseDatabase();
  int result = kOpenFailed;
  try {
    auto hold = CheckDataFree();
    operation(*hold);
  } catch (...) {
    result = OpenDatabase();
    RefreshMainWindow();
    throw;
  }
  result = OpenDatabase();
  RefreshMainWindow();
  return result;
}

}  // namespace ks
