#include "storage/datamodules.h"

#include <filesystem>

#include "base/errors.h"
#include "base/rucase.h"
#include "storage/openrepair.h"
#include "storage/schema.h"
#include "storage/schemalayout.h"

namespace ks {
namespace {

TDataModules* g_modules = nullptr;

// The document tables of the main module, with their component names.
struct NamedTable {
  const char* name;
  const char* file;
};
constexpr NamedTable kMainTables[] = {
    {"cbtLines", "LINES.DBF"},       {"cbtDoc", "Doc.dbf"},         {"cbtGoods", "GOODS.DBF"},
    {"cbtDocCRate", "DOCCRATE.DBF"}, {"cbtExtRef", "EXTREF.DBF"},   {"cbtDocSel", "DOCSEL.DBF"},
    {"cbtPayment", "PAYMENT.DBF"},   {"cbtPayCode", "PAYCODE.DBF"}, {"cbtAdvPay", "ADVPAY.DBF"},
    {"cbtFirmRep", "FIRMREP.DBF"},   {"cbtTmplt", "TMPLT.DBF"},
};

// The dictionaries, as their tabs and drop-downs name them.
constexpr NamedTable kDictTables[] = {
    {"Firm", "Firm.dbf"},         {"People", "PEOPLE.DBF"},     {"Model", "MODEL.DBF"},
    {"Volume", "tVolume.DBF"},    {"Country", "COUNTRY.DBF"},   {"Group", "tGroup.DBF"},
    {"CurrExch", "CURREXCH.DBF"}, {"Duties", "DUTIES.DBF"},     {"Bank", "BANK.DBF"},
    {"ClasCode", "CLASCODE.DBF"}, {"OkatCode", "OKATCODE.DBF"},
};

}  // namespace

TCBDataSet& TTableSet::Add(TCBDataBase* db, const std::string& name, const std::string& table_file,
                           const std::string& index) {
  auto ds = std::make_unique<TCBDataSet>(db, name);
  ds->SetTableName(table_file);
  if (const TTableDef* def = TableDefByName(table_file)) {
    ds->FieldDefs = CBFieldDefsOf(*def);
    ds->TagDefs = def->tags;
  }
  if (!index.empty()) ds->SetIndexName(index);
  datasets_.push_back(std::move(ds));
  return *datasets_.back();
}

TCBDataSet* TTableSet::ByName(std::string_view name) const {
  for (const auto& ds : datasets_)
    if (SameText(ds->Name(), name)) return ds.get();
  return nullptr;
}

TCBDataSet* TTableSet::ByTable(std::string_view table) const {
  const TTableDef* wanted = TableDefByName(table);
  for (const auto& ds : datasets_) {
    const TTableDef* def = TableDefByName(ds->TableName());
    if (wanted ? def == wanted : SameText(ds->TableName(), table)) return ds.get();
  }
  return nullptr;
}

void TTableSet::OpenAll() {
  for (const auto& ds : datasets_) OpenWithRepair(*ds);
}

void TTableSet::CloseAll() {
  for (const auto& ds : datasets_) ds->Close();
}

TdtmMain::TdtmMain() : dtbDocumentor(&engPrimary), dtbRestructure(&engPrimary) {
  for (const NamedTable& t : kMainTables) tables.Add(&dtbDocumentor, t.name, t.file);
  cbtLines().SetIndexName("ITBLNAME");
  cbtDoc().SetIndexName("IPRIMARY");
}

TdtmFind::TdtmFind(TCBDataBase* db) {
  for (const TTableDef* def : Schema().FileTables()) {
    // The lookup twins keep the spellings the program has always used.
    std::string file = def->name + ".DBF";
    for (const NamedTable& t : kDictTables)
      if (SameText(std::filesystem::path(t.file).stem().string(), def->name)) file = t.file;
    for (const NamedTable& t : kMainTables)
      if (SameText(std::filesystem::path(t.file).stem().string(), def->name)) file = t.file;
    std::string stem = std::filesystem::path(file).stem().string();
    tables.Add(db, "cbt" + stem + "Find", file, "IPRIMARY");
  }
}

TdtmDict::TdtmDict(TCBDataBase* db) {
  for (const NamedTable& t : kDictTables) {
    const TTableDef* def = TableDefByName(t.file);
    const bool by_name = def && def->FindTag("INAME");
    lists.Add(db, std::string("cbt") + t.name, t.file, by_name ? "INAME" : "IPRIMARY");
    grids.Add(db, std::string("grdt") + t.name, t.file, by_name ? "INAME" : "IPRIMARY");
  }
}

void TDataModules::OpenAll() {
  find.tables.OpenAll();
  main.tables.OpenAll();
  dict.lists.OpenAll();
  dict.grids.OpenAll();
}

void TDataModules::CloseAll() {
  main.tables.CloseAll();
  dict.lists.CloseAll();
  dict.grids.CloseAll();
  find.tables.CloseAll();
}

TDataModules& DataModules() {
  if (!g_modules) throw Exception("Модули данных не созданы");
  return *g_modules;
}

void SetDataModules(TDataModules* modules) { g_modules = modules; }

}  // namespace ks
