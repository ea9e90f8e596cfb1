#include "storage/upgrade.h"

#include <algorithm>
#include <system_error>

#include "base/errors.h"
#include "base/keytext.h"
#include "base/rucase.h"
#include "base/userinterface.h"
#include "storage/datamodules.h"
#include "storage/engine/table_batch.h"
#include "storage/fileswap.h"
#include "storage/folderops.h"
#include "storage/identifiers.h"
#include "storage/openrepair.h"
#include "storage/schemalayout.h"

namespace ks {
namespace fs = std::filesystem;

namespace {

constexpr int32_t kUsersKeptFrom = 13;  // user lists before this version are not kept
constexpr const char* kCreateWorkFolder = "create.tmp";

// The parts of a ';' list, trimmed.
std::vector<std::string> SplitList(const std::string& s) {
  std::vector<std::string> out = SplitText(s, ";");
  for (std::string& part : out) part = Trim(part);
  return out;
}

// A dataset over a schema table of a database, in natural order unless a
// tag is named.
std::unique_ptr<TCBDataSet> OpenTable(TCBDataBase& db, const TTableDef& def, const std::string& tag = {},
                                      bool with_index = true) {
  auto ds = std::make_unique<TCBDataSet>(&db, "cbt" + def.name);
  bool exists = false;
  const fs::path file = TableFile(db.DataPath(), def, ".DBF", &exists);
  ds->SetTableName(file.filename().string());
  ds->FieldDefs = CBFieldDefsOf(def);
  ds->TagDefs = def.tags;
  ds->OpenIndex = with_index;
  ds->SetIndexName(tag);
  if (with_index)
    OpenWithRepair(*ds);
  else
    ds->Open();
  return ds;
}

const TTableDef& Def(const char* name) {
  const TTableDef* def = TableDefByName(name);
  if (!def) throw Exception(std::string("Нет описания таблицы ") + name);
  return *def;
}

// The stored version as the rows of LINES.DBF say it, read without the
// index; nullopt when the row is missing.
std::optional<int32_t> VersionRow(TCBDataBase& db) {
  bool exists = false;
  TableFile(db.DataPath(), Def("LINES"), ".DBF", &exists);
  if (!exists) return std::nullopt;
  auto lines = OpenTable(db, Def("LINES"), {}, false);
  for (lines->First(); !lines->Eof(); lines->Next())
    if (SameText(Trim(lines->FieldByName("TBLNAME").AsString()), "VERSION"))
      return static_cast<int32_t>(lines->FieldByName("NEXTUID").AsInteger());
  return std::nullopt;
}

// Copies the rows of a stored table into a new one with the schema's
// fields in the restructure folder. Values that no longer convert stay empty.
void RebuildTable(TCBDataBase& db, TCBDataBase& restructure, const TTableDef& def) {
  CreateTableFromSchema(restructure, def, false);
  TCBDataSet target(&restructure, "cbtRestructure");
  target.SetTableName(def.name + ".DBF");
  target.OpenIndex = false;
  target.Open();
  bool exists = false;
  TCBDataSet source(&db, "cbtStored");
  source.SetTableName(TableFile(db.DataPath(), def, ".DBF", &exists).filename().string());
  source.OpenIndex = false;
  source.Open();
  std::vector<std::pair<TCBField*, TCBField*>> pairs;
  for (int i = 0; i + 1 < source.FieldCount(); ++i)  // the last field is isLocked
    if (TCBField* t = target.FindField(source.Field(i).FieldName())) pairs.emplace_back(&source.Field(i), t);
  for (source.First(); !source.Eof(); source.Next()) {
    target.Append();
    for (const auto& [from, to] : pairs) {
      try {
        to->SetValue(from->AsValue());
      } catch (const Exception&) {
        // A value the new field cannot hold is left empty.
      }
    }
    target.Post();
  }
}

void CopyFolderFiles(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::error_code copy_ec;
    fs::copy_file(it->path(), to / it->path().filename(), fs::copy_options::overwrite_existing, copy_ec);
    if (copy_ec) throw Exception("Невозможно создать резервную копию данных");
  }
  if (ec) throw Exception("Невозможно создать резервную копию данных");
}

void MoveRebuilt(const fs::path& folder, const fs::path& tmp, const TTableDef& def) {
  for (const char* ext : {".DBF", ".FPT"}) {
    const fs::path source = tmp / (def.name + ext);
    std::error_code ec;
    bool target_exists = false;
    const fs::path target = TableFile(folder, def, ext, &target_exists);
    if (!fs::exists(source, ec)) {
      // A memo file the new table no longer has.
      if (target_exists && std::string(ext) == ".FPT") fs::remove(target, ec);
      continue;
    }
    fs::rename(source, target, ec);
    if (ec) throw Exception("MoveFileX: can not delete file " + target.string() + ": " + ec.message());
  }
  // The old index goes with the old data; the new one is built at the next open.
  bool cdx_exists = false;
  const fs::path cdx = TableFile(folder, def, ".CDX", &cdx_exists);
  std::error_code ec;
  if (cdx_exists && !fs::remove(cdx, ec))
    throw Exception("can not delete index file \"" + cdx.string() + "\"");
}

// Every table of the schema with its indexes, the built-in positions -1..-3
// in DUTIES and the VERSION row.
void FillNewDatabase(TCBDataBase& db) {
  for (const TTableDef* def : Schema().FileTables()) CreateTableFromSchema(db, *def, true);
  auto duties = OpenTable(db, Def("DUTIES"));
  const std::pair<int, const char*> kBuiltIn[] = {
      {-1, "Руководитель организации"}, {-2, "Бухгалтер"}, {-3, "Кассир"}};
  for (const auto& [uid, name] : kBuiltIn) {
    duties->Append();
    duties->FieldByName("UID").SetAsInteger(uid);
    duties->FieldByName("FNAME").SetAsString(name);
    duties->Post();
  }
  auto lines = OpenTable(db, Def("LINES"), "ITBLNAME");
  WriteStoredVersion(*lines, kSchemaVersion);
}

template <class F>
void ForEachRow(TCBDataSet& ds, F f) {
  for (ds.First(); !ds.Eof(); ds.Next()) f(ds);
}

// Runs f with the table's changes written in batch slices (other programs
// wait a slice at most, then see whole slices).
template <class F>
void InSlices(TCBDataSet& ds, F f) {
  engine::TableBatch slices({ds.table()});
  f();
  slices.Commit();
}

}  // namespace

void CreateTableFromSchema(TCBDataBase& db, const TTableDef& def, bool with_tags) {
  TCBDataSet ds(&db, "cbt" + def.name);
  ds.SetTableName(def.name + ".DBF");
  ds.FieldDefs = CBFieldDefsOf(def);
  if (with_tags) ds.TagDefs = def.tags;
  ds.CreateTable();
}

void CreateEmptyDatabase(TCBDataBase& db) {
  const fs::path folder = db.DataPath();
  fs::create_directories(folder);
  // The tables are made in a work folder and moved in together at the end
  // (with a journal), so that a crash leaves either no database, which the
  // next open makes again, or a whole one.
  const fs::path work = folder / kCreateWorkFolder;
  std::error_code ec;
  fs::remove_all(work, ec);  // an unfinished creation: empty tables only
  fs::create_directory(work, ec);
  if (ec) throw Exception("Невозможно создать папку " + work.string() + ": " + ec.message());
  {
    TCBDataBase scratch;
    scratch.SetDataPath(work);
    scratch.SetEncryption(db.Encrypted(), db.cipher());
    scratch.SetEncryptedFields(db.EncryptedFields());
    FillNewDatabase(scratch);
  }
  SyncFiles(work);
  auto hold = TFolderHold::TryAcquire(folder);
  if (!hold) throw Exception(kDataBusy);
  if (!HasTableFiles(folder)) {  // else another program made it meanwhile
    std::vector<SwapMove> moves;
    for (const fs::directory_entry& e : fs::directory_iterator(work)) {
      if (!e.is_regular_file()) continue;
      if (RuUpper(e.path().extension().string()) == ".DBF" && !hold->Keep(e.path()))
        throw Exception(kDataBusy);
      moves.push_back({e.path(), folder / e.path().filename()});
    }
    SwapInFiles(folder, work / "old", moves);
    FinishSwap(folder);
  }
  hold.reset();
  fs::remove_all(work, ec);
}

bool FieldsMatchSchema(const std::vector<engine::DbfField>& stored, const TTableDef& def) {
  size_t count = 0;
  std::vector<const TFieldDef*> seen;
  for (const engine::DbfField& f : stored) {
    if (SameText(f.name, "islocked")) continue;
    ++count;
    const TFieldDef* want = def.FindField(f.name);
    // Each schema field once: a name twice hides the values of one of them.
    if (!want || std::find(seen.begin(), seen.end(), want) != seen.end()) return false;
    seen.push_back(want);
    const FieldType have = DatasetType(f.type, f.decimals);
    if (have != want->type) return false;
    // Every stored width is the schema's: a width off shifts the fields after it.
    if (f.width != FileFieldOf(want->type, want->size).width) return false;
  }
  return count == def.fields.size();
}

std::vector<std::string> RestructureTables(TCBDataBase& db, TCBDataBase& restructure) {
  const fs::path folder = db.DataPath();
  const fs::path tmp = folder / "restruct.tmp";
  restructure.SetDataPath(tmp);
  restructure.SetEncryption(db.Encrypted(), db.cipher());
  restructure.SetEncryptedFields(db.EncryptedFields());

  std::vector<const TTableDef*> rebuilt;
  for (const TTableDef* def : Schema().FileTables()) {
    bool exists = false;
    const fs::path dbf = TableFile(folder, *def, ".DBF", &exists);
    if (!exists) {
      CreateTableFromSchema(db, *def, true);
      continue;
    }
    std::vector<engine::DbfField> stored;
    {
      engine::OpenOptions options;
      options.open_index = false;
      stored = engine::Table::Open(dbf, options)->fields();
    }
    if (FieldsMatchSchema(stored, *def)) continue;
    fs::create_directories(tmp);
    RebuildTable(db, restructure, *def);
    rebuilt.push_back(def);
  }

  // The user list of versions before 13 is not kept: emptied only when the
  // VERSION row says so, and only after the folder was copied aside.
  const std::optional<int32_t> version = VersionRow(db);
  const bool drop_users = version && *version < kUsersKeptFrom;

  std::vector<std::string> names;
  if (!rebuilt.empty() || drop_users) {
    const fs::path backup = CreateNumberedFolder(folder, ".bak");
    CopyFolderFiles(folder, backup);
    if (!rebuilt.empty())
      UI().ShowInfo(
          "При запуске программы было произведено преобразование структуры данных, "
          "предыдущий вариант базы был сохранен в директории " +
          backup.string());
    for (const TTableDef* def : rebuilt) {
      MoveRebuilt(folder, tmp, *def);
      names.push_back(def->name);
    }
    if (drop_users) {
      try {
        auto users = OpenTable(db, Def("USERDAT"), {}, false);
        users->Zap();
      } catch (const Exception&) {
        // errors are ignored, as the list is not needed any more
      }
    }
  }
  std::error_code ec;
  fs::remove_all(tmp, ec);
  return names;
}

std::optional<int32_t> StoredVersionOf(const fs::path& folder) {
  TCBDataBase db;
  db.SetDataPath(folder);
  return VersionRow(db);
}

void FixGoodsNsp(TCBDataBase& db) {
  auto goods = OpenTable(db, Def("GOODS"));
  InSlices(*goods, [&] {
    ForEachRow(*goods, [](TCBDataSet& row) {
      if (!row.FieldByName("NSP").IsNull()) return;
      row.Edit();
      row.FieldByName("NSP").SetAsBoolean(true);
      row.Post();
    });
  });
}

void ConvertPeople(TCBDataBase& db, const KindRoles& roles) {
  auto firmrep = OpenTable(db, Def("FIRMREP"));
  // Emptied and filled row by row in batch slices: other programs may have
  // the table open.
  engine::TableBatch slices({firmrep->table()});
  for (firmrep->First(); !firmrep->IsEmpty(); firmrep->First()) firmrep->Delete();
  auto firms = OpenTable(db, Def("FIRM"));
  auto people = OpenTable(db, Def("PEOPLE"), "IPRIMARY");
  auto duties = OpenTable(db, Def("DUTIES"), "IPRIMARY");
  struct Role {
    const char* key;
    const char* person;
    const char* duty;
    int fixed_duty;
  };
  static constexpr Role kRoles[] = {{"руководитель", "CHIEFID", "CHIEFDUT", -1},
                                    {"бухгалтер", "ACCNTID", "ACCNTDUT", -2},
                                    {"кассир", "CASHID", "CASHDUT", -3}};
  ForEachRow(*firms, [&](TCBDataSet& firm) {
    for (int code = 10; code <= 100; code += 10) {
      const auto [key_list, caption_list] = roles(code);
      const std::vector<std::string> keys = SplitList(key_list), captions = SplitList(caption_list);
      for (const Role& role : kRoles) {
        const auto at = std::find(keys.begin(), keys.end(), role.key);
        if (at == keys.end()) continue;
        const size_t p = static_cast<size_t>(at - keys.begin());
        const int64_t person = firm.FieldByName(role.person).AsInteger();  // null reads 0
        const int64_t duty = firm.FieldByName(role.duty).AsInteger();
        if (person == 0 && duty == role.fixed_duty) continue;
        firmrep->Append();
        firmrep->FieldByName("FIRM").SetValue(firm.FieldByName("UID").AsValue());
        firmrep->FieldByName("DOCFTYPE").SetAsInteger(code);
        firmrep->FieldByName("REPFIELD").SetAsString(role.key);
        if (person != 0 && people->FindKey(Str(static_cast<double>(person), 10)))
          firmrep->FieldByName("PEOPLE").SetAsInteger(person);
        std::string caption;
        if (duty == role.fixed_duty)
          caption = p < captions.size() ? captions[p] : "";
        else if (duties->FindKey(Str(static_cast<double>(duty), 10)))
          caption = duties->FieldByName("FNAME").AsString();
        firmrep->FieldByName("FDUTCAPT").SetAsString(caption);
        firmrep->Post();
      }
    }
  });
  slices.Commit();
}

void Regroup(TCBDataBase& db) {
  auto models = OpenTable(db, Def("MODEL"));
  auto groups = OpenTable(db, Def("TGROUP"), "IPRIMARY");
  InSlices(*models, [&] {
    ForEachRow(*models, [&](TCBDataSet& model) {
      const TCBField& grp = model.FieldByName("GRPID");
      std::string name;
      if (!grp.IsNull() && groups->FindKey(Str(static_cast<double>(grp.AsInteger()), 10)))
        name = groups->FieldByName("FNAME").AsString();
      if (model.FieldByName("GRPNAME").AsString() == name) return;
      model.Edit();
      model.FieldByName("GRPNAME").SetAsString(name);
      model.Post();
    });
  });
}

void UpgradeSteps::Register(UpgradeStep step) {
  steps_.push_back(std::move(step));
  std::stable_sort(steps_.begin(), steps_.end(),
                   [](const UpgradeStep& a, const UpgradeStep& b) { return a.order < b.order; });
}

bool UpgradeSteps::AnyNeeded(UpgradePhase phase, const UpgradeContext& ctx) const {
  return std::any_of(steps_.begin(), steps_.end(),
                     [&](const UpgradeStep& s) { return s.phase == phase && s.needed(ctx); });
}

void UpgradeSteps::Run(UpgradePhase phase, UpgradeContext& ctx) const {
  for (const UpgradeStep& s : steps_)
    if (s.phase == phase && s.needed(ctx)) s.run(ctx);
}

UpgradeSteps& Upgrades() {
  static UpgradeSteps steps;
  return steps;
}

void RegisterStorageUpgradeSteps(UpgradeSteps& steps, KindRoles roles) {
  auto older = [](int32_t below) {
    return [below](const UpgradeContext& c) { return c.stored_version < below; };
  };
  auto or_forced = [](std::function<bool(const UpgradeContext&)> when, std::string name) {
    return [when, name](const UpgradeContext& c) { return when(c) || (c.forced && c.forced(name)); };
  };
  steps.Register({3, "restructure", UpgradePhase::BeforeOpen, or_forced(older(kSchemaVersion), "restructure"),
                  [](UpgradeContext& c) { RestructureTables(c.db, c.restructure); }});
  steps.Register({4, "reindex", UpgradePhase::BeforeOpen, or_forced(older(kSchemaVersion), "reindex"),
                  [](UpgradeContext& c) { DeleteIndexFiles(c.db.DataPath()); }});
  steps.Register({5, "fixgoodsnsp", UpgradePhase::AfterCounters, or_forced(older(7), "fixgoodsnsp"),
                  [](UpgradeContext& c) { FixGoodsNsp(c.db); }});
  steps.Register({6, "convertpeople", UpgradePhase::AfterCounters, or_forced(older(7), "convertpeople"),
                  [roles](UpgradeContext& c) { ConvertPeople(c.db, roles); }});
  steps.Register({7, "regroup", UpgradePhase::OpeningTables, or_forced(older(0), "regroup"),
                  [](UpgradeContext& c) { Regroup(c.db); }});
}

}  // namespace ks
