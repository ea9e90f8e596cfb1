/*
 * Loads a bank directory file into the BANK table and reports how many values were shortened or
 * had characters replaced. ImportBankDirectory reads the source and opens BANK with repair.
 * ReplaceBankRows then overwrites the existing rows in place, under a table lock and inside a
 * batch. RegisterBankImportStep runs this as an after-open upgrade step when the stored version is
 * below 4000 or the step is forced, then refreshes every open BANK dataset.
 */
#include "service/bankimport.h"

#include "base/base16.h"
#include "base/codepage.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/pathcase.h"
#include "base/userinterface.h"
#include "money/numerals.h"
#include "storage/datamodules.h"
#include "storage/engine/table_batch.h"
#include "storage/openrepair.h"
#include "storage/schemalayout.h"
#include "storage/upgrade.h"

namespace ks {
namespace fs = std::filesystem;
namespace {

// How long the import waits for the table lock, in milliseconds.
constexpr int kTableLockTimeoutMs = 10000;
// The progress position moves only every 5 rows.
constexpr int kProgressStep = 5;

// BANK of a database, opened for the import.
std::unique_ptr<TCBDataSet> OpenBank(TCBDataBase& db) {
  auto bank = std::make_unique<TCBDataSet>(&db, "cbtBankImport");
  bank->SetTableName("BANK.DBF");
  // When the schema knows BANK, its field and tag definitions are set before the table opens.
  if (const TTableDef* def = TableDefByName("BANK")) {
    bank->FieldDefs = CBFieldDefsOf(*def);
    bank->TagDefs = def->tags;
  }
  OpenWithRepair(*bank);
  return bank;
}

// Whether the row the dataset stands on already holds these values.
bool Same(TCBDataSet& bank, const std::vector<TCBField*>& fields, const std::vector<Value>& row) {
  for (size_t i = 0; i < fields.size(); ++i) {
    const Value stored = fields[i]->AsValue();
    const Value& wanted = row[i];
    // An empty wanted value matches a stored null or empty string; any other value must compare
    // equal. Rows that already match are not rewritten.
    if (wanted.IsNullOrEmpty() ? !(stored.IsNull() || stored.AsString().empty()) : !(stored == wanted))
      return false;
  }
  return true;
}

void Fill(const std::vector<TCBField*>& fields, TCBField* ch_b, const std::vector<Value>& row) {
  for (size_t i = 0; i < fields.size(); ++i) {
    // Empty values clear the field instead of writing an empty value.
    if (row[i].IsNullOrEmpty())
      fields[i]->Clear();
    else
      fields[i]->SetValue(row[i]);
  }
  // When the table has a CH_B field, it is cleared on every row this writes.
  if (ch_b) ch_b->Clear();
}

}  // namespace

std::string BankNameB(std::string_view namep, std::string_view nnp) {
  // Only trailing spaces are removed. For example, "ABC  " and "N" give "ABC г. N".
  return TrimRight(namep) + " г. " + TrimRight(nnp);
}

// The key is padded to 8 characters, converted to the table code page (characters it lacks are
// lost), then hex-encoded.
std::string BankVkeyB(std::string_view vkey) { return Base16Encode(Utf8ToCp1251Lossy(PadRight(vkey, 8))); }

void ReplaceBankRows(TCBDataSet& bank, const BankDirectory& dir, IProgress* progress) {
  if (!bank.Active()) bank.Open();
  // Drops any pending edit, so moving through the rows does not post it.
  bank.Cancel();
  std::vector<TCBField*> fields;
  for (const std::string& name : dir.fields) fields.push_back(&bank.FieldByName(name));
  TCBField* ch_b = bank.FindField("CH_B");

  const std::string saved_tag = bank.IndexName();
  bank.SetIndexName("");  // natural order: rows are reused where they stand
  std::vector<uint32_t> existing;
  // Record numbers are collected in natural order before the lock is taken.
  for (bank.First(); !bank.Eof(); bank.Next()) existing.push_back(bank.RecNo());

  // If the lock is not obtained within the timeout, this throws before anything has changed.
  if (!bank.table()->LockTable(kTableLockTimeoutMs))
    throw Exception("Справочник банков обновляется другим пользователем. Повторите операцию позже.");
  if (progress) progress->SetMaximum(static_cast<int64_t>(dir.rows.size()));
  try {
    // Written in slices: other programs wait a slice at most, then see whole slices.
    engine::TableBatch batch({bank.table()});
    // Example: 100 existing rows and 120 new rows mean the first 100 are rewritten where they
    // differ and 20 are appended. With 120 existing and 100 new, the last 20 are deleted.
    const size_t reused = std::min(existing.size(), dir.rows.size());
    for (size_t i = 0; i < dir.rows.size(); ++i) {
      const std::vector<Value>& row = dir.rows[i];
      if (i < reused) {
        bank.SetRecNo(existing[i]);
        if (!Same(bank, fields, row)) {
          bank.Edit();
          Fill(fields, ch_b, row);
          bank.Post();
        }
      } else {
        bank.Append();
        Fill(fields, ch_b, row);
        bank.Post();
      }
      if (progress && (i + 1) % kProgressStep == 0) progress->SetPosition(static_cast<int64_t>(i + 1));
    }
    for (size_t i = reused; i < existing.size(); ++i) {
      bank.SetRecNo(existing[i]);
      // A row is deleted only if positioning actually landed on that record.
      if (bank.RecNo() == existing[i]) bank.Delete();
    }
    batch.Commit();
  } catch (...) {
    // On any failure the pending edit is dropped, the lock is released and the index order is
    // restored before rethrowing.
    bank.Cancel();
    bank.table()->UnlockTable();
    bank.SetIndexName(saved_tag);
    throw;
  }
  bank.table()->UnlockTable();
  if (progress) progress->SetPosition(static_cast<int64_t>(dir.rows.size()));
  bank.SetIndexName(saved_tag);
}

std::string BankImportResult::Report() const {
  // "1 значение ... сокращено", "2 значения ... сокращены", "5 значений ... сокращены".
  auto counted = [](int n, const char* one, const char* few, const char* many, const char* verb_one,
                    const char* verb_many) {
    // Only form A takes the singular verb; every other form takes the plural verb.
    const PluralForm form = PluralFormOf(static_cast<uint64_t>(n));
    return std::to_string(n) + " " +
           (form == PluralForm::A   ? one
            : form == PluralForm::C ? few
                                    : many) +
           " " + (form == PluralForm::A ? verb_one : verb_many);
  };
  std::string text;
  if (cut_values > 0)
    text += "\n" + counted(cut_values, "значение", "значения", "значений",
                           "длиннее поля справочника банков и сохранено сокращенным.",
                           "длиннее полей справочника банков и сохранены сокращенными.");
  if (replaced_values > 0)
    text += "\n" + counted(replaced_values, "значение", "значения", "значений",
                           "содержало символы, которых нет в кодировке таблиц: они заменены на \"?\".",
                           "содержали символы, которых нет в кодировке таблиц: они заменены на \"?\".");
  // Returns an empty report when nothing was shortened or replaced, so callers show no message for
  // a clean import.
  if (text.empty()) return {};
  return "Загружено банков: " + std::to_string(banks) + "." + text;
}

BankImportResult ImportBankDirectory(const fs::path& file, TCBDataBase& db,
                                     const std::string& progress_title) {
  BankImportResult result;
  std::error_code ec;
  // A missing file, or one that is not a regular file, returns a zero result without opening a
  // progress window.
  if (!fs::is_regular_file(file, ec)) return result;
  std::unique_ptr<IProgress> progress = UI().StartProgress(progress_title, 0);
  progress->SetText(progress_title);
  const BankDirectory directory = ReadBankSource(file, db.DataPath());
  std::unique_ptr<TCBDataSet> bank = OpenBank(db);
  ReplaceBankRows(*bank, directory, progress.get());
  result.banks = static_cast<int>(directory.rows.size());
  result.cut_values = directory.cut_values;
  result.replaced_values = directory.replaced_values;
  return result;
}

void RegisterBankImportStep(UpgradeSteps& steps, std::function<fs::path()> program_folder) {
  steps.Register(
      {9, "bankimport", UpgradePhase::AfterOpen,
       [](const UpgradeContext& c) {
         // Runs for data stored before version 4000, or when the forced predicate names this step.
         return c.stored_version < 4000 || (c.forced && c.forced("bankimport"));
       },
       [program_folder](UpgradeContext& c) {
         const fs::path folder = program_folder();
         if (folder.empty()) return;
         bool exists = false;
         // The file name is matched regardless of letter case. An empty folder or a missing file
         // skips the import silently.
         const fs::path file = FindInFolderIgnoringCase(folder, "bnkseek.dbf", &exists);
         if (!exists) return;
         // A bad directory file must not keep the program from starting:
         // its message is shown and the open goes on.
         try {
           const BankImportResult result = ImportBankDirectory(file, c.db, kBankPrepareTitle);
           if (!result.Report().empty()) UI().Show(result.Report(), MessageKind::Information);
         } catch (const EAbort&) {
           throw;
         } catch (const std::exception& e) {
           UI().ShowError(e.what());
         }
         // The refresh runs even after an error, so open lists and grids show whatever BANK now
         // holds.
         for (TTableSet* set : {&c.modules.dict.lists, &c.modules.dict.grids, &c.modules.find.tables})
           if (TCBDataSet* bank = set->ByTable("BANK"); bank && bank->Active()) bank->Refresh();
       }});
}

}  // namespace ks
