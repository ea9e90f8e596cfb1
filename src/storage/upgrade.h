// Creating a database from the schema and upgrading older folders.
//
// Every open compares the stored schema version with the program's (4200)
// and runs the upgrade steps it calls for, in a fixed order. A table whose
// stored fields differ from the schema is rebuilt with its values copied
// field by field, after the whole folder has been copied aside. Steps that
// replace files run only while the whole folder is held (folderops.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "storage/cbdataset.h"
#include "storage/schema.h"

namespace ks {

class TDataModules;

// Creates every file table of the schema with its indexes in the
// database's folder, adds the built-in positions -1..-3 to DUTIES and
// writes VERSION 4200. The tables are made in the work folder "create.tmp"
// and moved in together with a journal: a creation cut short leaves no
// table in the folder (the next open rolls a half-done move back) and is
// made anew by the next open.
void CreateEmptyDatabase(TCBDataBase& db);

// Creates one table of the schema (with its tags when `with_tags`).
void CreateTableFromSchema(TCBDataBase& db, const TTableDef& def, bool with_tags = true);

// The stored fields of a table match the schema: same count (an
// "islocked" field not counted), and every stored field has a schema field
// of the same name with the same dataset type and stored width, no schema
// field twice.
bool FieldsMatchSchema(const std::vector<engine::DbfField>& stored, const TTableDef& def);
// The cause a read error gives for a table whose fields are not the schema's.
inline constexpr const char* kOtherFields = "поля таблицы не совпадают с описанием базы данных";

// The VERSION row of a folder's LINES.DBF, read without its index; nullopt
// when the table or the row is missing.
std::optional<int32_t> StoredVersionOf(const std::filesystem::path& folder);

// Compares every table with the schema and rebuilds those that differ
// (through `restructure`, whose data path becomes restruct.tmp). The
// caller holds the folder. Returns the names of the rebuilt tables.
std::vector<std::string> RestructureTables(TCBDataBase& db, TCBDataBase& restructure);

// The single upgrade steps.
void FixGoodsNsp(TCBDataBase& db);
// The roles of a kind: its ";"-separated role keys and default captions.
using KindRoles = std::function<std::pair<std::string, std::string>(int type)>;
void ConvertPeople(TCBDataBase& db, const KindRoles& roles);
void Regroup(TCBDataBase& db);

// The moments of the database open at which upgrade steps run.
enum class UpgradePhase {
  BeforeOpen,     // whole-folder steps, the folder held
  AfterCounters,  // LINES open, before the lookup tables
  OpeningTables,  // before the dictionary tables open
  AfterOpen,      // every table open
};

struct UpgradeContext {
  TCBDataBase& db;
  TCBDataBase& restructure;
  TDataModules& modules;
  int32_t stored_version;
  // Command-line switches by name ("restructure", "reindex", ...).
  std::function<bool(const std::string&)> forced;
};

struct UpgradeStep {
  int order;  // steps run in this order within their phase
  std::string name;
  UpgradePhase phase;
  std::function<bool(const UpgradeContext&)> needed;
  std::function<void(UpgradeContext&)> run;
};

class UpgradeSteps {
 public:
  void Register(UpgradeStep step);
  const std::vector<UpgradeStep>& steps() const { return steps_; }
  // Whether a step of the phase wants to run now.
  bool AnyNeeded(UpgradePhase phase, const UpgradeContext& ctx) const;
  void Run(UpgradePhase phase, UpgradeContext& ctx) const;
  void Clear() { steps_.clear(); }

 private:
  std::vector<UpgradeStep> steps_;
};

UpgradeSteps& Upgrades();
// Registers the storage's own steps (restructure, reindex, goods sales tax,
// people's roles, regroup). Kinds' roles come from the kinds registry.
void RegisterStorageUpgradeSteps(UpgradeSteps& steps, KindRoles roles);

}  // namespace ks
