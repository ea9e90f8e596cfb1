// The bank directory import: the Bank of Russia's directory replaces the
// rows of BANK.
//
// Sources: the old directory bnkseek.dbf (dBASE, DOS code page), alone or
// inside a ZIP archive (bik????.zip), and the electronic message ED807
// (XML, usually inside a ZIP as YYYYMMDD_ED807_full.xml). The whole source
// is read and checked before BANK is touched; then BANK's rows are
// rewritten in place under its table lock, so a wrong file leaves the
// directory as it was and other programs keep the table open throughout.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"

namespace ks {

class IProgress;
class TCBDataSet;
class TCBDataBase;
class TDataModules;
class UpgradeSteps;

// A whole directory read from its source: values for BANK's fields.
struct BankDirectory {
  std::vector<std::string> fields;       // BANK field names
  std::vector<std::vector<Value>> rows;  // one value per field
  int cut_values = 0;                    // texts cut to BANK's widths
  int replaced_values = 0;               // texts with characters the tables cannot hold ("?")
};

// NAMEB: the name without trailing blanks, " г. ", the place.
std::string BankNameB(std::string_view namep, std::string_view nnp);
// VKEY_B: the key padded to 8 characters in the Base16 text form.
std::string BankVkeyB(std::string_view vkey);

// Readers; each fails with a Russian message naming the file and the
// cause, and reads everything before it returns.
BankDirectory ReadBnkseekDbf(const std::filesystem::path& dbf);
BankDirectory ReadEd807(std::string_view xml_bytes);
// By the file: a ZIP (bnkseek.dbf inside, else an ED807 .xml), an XML
// file, or any other file as a DBF table. `work_folder` receives a DBF
// extracted from a ZIP for the time of reading.
BankDirectory ReadBankSource(const std::filesystem::path& file, const std::filesystem::path& work_folder);

// Rewrites BANK's rows with the directory under the table lock: existing
// rows are overwritten (unchanged ones left alone), surplus ones deleted,
// missing ones appended. The progress advances every 5 rows.
void ReplaceBankRows(TCBDataSet& bank, const BankDirectory& directory, IProgress* progress);

struct BankImportResult {
  int banks = 0;
  int cut_values = 0;
  int replaced_values = 0;
  // The report shown at the end ("" when there is nothing to say).
  std::string Report() const;
};

// The whole import into the BANK table of the database, in a progress
// window with that title. A missing file does nothing.
BankImportResult ImportBankDirectory(const std::filesystem::path& file, TCBDataBase& db,
                                     const std::string& progress_title);

// The start-up import of bnkseek.dbf from the program folder (stored
// version below 4000, or /bankimport), run after every table is open; the
// BANK objects of the data modules are refreshed afterwards.
void RegisterBankImportStep(UpgradeSteps& steps, std::function<std::filesystem::path()> program_folder);

inline constexpr const char* kBankImportTitle = "Импорт справочника банков";
inline constexpr const char* kBankPrepareTitle = "Подготовка справочника банков";

}  // namespace ks
