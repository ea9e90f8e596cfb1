#include "shell/loadsettings.h"

#include <algorithm>
#include <cstdio>

#include "base/clock.h"
#include "base/date.h"
#include "base/errors.h"
#include "base/pathcase.h"
#include "base/settingkeys.h"
#include "shell/appstate.h"
#include "shell/inifile.h"
#include "shell/programfolder.h"

namespace ks {
namespace fs = std::filesystem;
using namespace keys;

namespace {

// The keys written back at shutdown with their current (normalised) value.
constexpr IntKey kIntKeys[] = {kDefModelId,        kDefCountryId,    kDefCurrId,      kDefGroupId,
                               kDefVolumeId,       kDefModelCurrId,  kDefProcPrint,   kDefDocSheet,
                               kDefDictSheet,      kDepDigits,       kFillDocMethod,  kAutoSaveInterval,
                               kAutoSaveMaxCount,  kDefPayClassCode, kDefPayOkatCode, kDefPayBase,
                               kDefPayPeriodPhase, kDefPayPayKind,   kExcPrecision,   kExcColumnScale,
                               kExcRowScale,       kExcFontScale,    kExcFontOffset};
constexpr BoolKey kBoolKeys[] = {
    kBySum,       kDefUseNds,       kDefNdsAdd,           kDefNsp,    kDefEpdPrint, kFillDocNum,
    kFillDocDate, kAutoSaveEnabled, kAutoSaveIncludeBank, kDefPaySel, kExcConvNum};
constexpr FloatKey kFloatKeys[] = {kDefNds};
constexpr TextKey kTextKeys[] = {kDefUser, kDefEpdmFormat2, kDefPayNum, kDefPayNote, kDictSheetOrder};

}  // namespace

std::string DefaultDocSheetOrder(const KindRegistry& kinds) {
  std::vector<int> codes;
  for (const DocKind& k : kinds.kinds()) codes.push_back(k.type);
  std::sort(codes.begin(), codes.end());
  std::string order;
  for (int c : codes) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d;", c);
    order += buf;
  }
  return order + "0";
}

bool ReportsFolderComplete(const fs::path& folder, const KindRegistry& kinds) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  for (const DocKind& k : kinds.kinds()) {
    bool exists = false;
    try {
      FindInFolderIgnoringCase(folder, k.full_caption, &exists);
    } catch (const Exception&) {
      exists = true;  // two spellings: the folder is there
    }
    if (!exists) return false;
  }
  return true;
}

void NormalizeShellKeys(SettingsImage& ini, const fs::path& program_folder, const KindRegistry& kinds) {
  for (const IntKey& k : kIntKeys)
    ini.WriteInteger(k.section, k.key, ini.ReadInteger(k.section, k.key, k.def));
  for (const BoolKey& k : kBoolKeys) ini.WriteBool(k.section, k.key, ini.ReadBool(k.section, k.key, k.def));
  for (const FloatKey& k : kFloatKeys)
    ini.WriteFloat(k.section, k.key, ini.ReadFloat(k.section, k.key, k.def));
  for (const TextKey& k : kTextKeys)
    ini.WriteString(k.section, k.key, ini.ReadString(k.section, k.key, k.def));

  // Defaults that depend on the installation or on today.
  const int today = Today();
  const YMD now = DecodeDate(today);
  const std::string program = program_folder.string();
  for (const TextKey& k : {kDefEpdPath, kDefKsxPath, kDefSpbPath})
    ini.WriteString(k.section, k.key, ini.ReadString(k.section, k.key, program));
  ini.WriteString(kDocSheetOrder.section, kDocSheetOrder.key,
                  ini.ReadString(kDocSheetOrder.section, kDocSheetOrder.key, DefaultDocSheetOrder(kinds)));
  ini.WriteInteger(kDefPayPeriodMonth.section, kDefPayPeriodMonth.key,
                   ini.ReadInteger(kDefPayPeriodMonth.section, kDefPayPeriodMonth.key, now.month));
  ini.WriteInteger(kDefPayPeriodYear.section, kDefPayPeriodYear.key,
                   ini.ReadInteger(kDefPayPeriodYear.section, kDefPayPeriodYear.key, now.year));
  for (const FloatKey& k : {kDefPayDate, kDefPayDocDate})
    ini.WriteDate(k.section, k.key, ini.ReadDate(k.section, k.key, today));
  for (int i = 0; i < kDefPayPayKindSumCount; ++i) {
    const std::string key = kDefPayPayKindSumPrefix + std::to_string(i);
    ini.WriteFloat("PAYWIZARD", key, ini.ReadFloat("PAYWIZARD", key, 0));
  }
  const double last1 = ini.ReadDate(kAutoSaveLast1.section, kAutoSaveLast1.key, today);
  ini.WriteDate(kAutoSaveLast1.section, kAutoSaveLast1.key, last1 > today ? today : last1);

  // SESSION identifies the installation: drawn once.
  const int64_t session = ini.ReadInteger(kSession.section, kSession.key, -1);
  ini.WriteInteger(kSession.section, kSession.key,
                   session >= 0 ? session : static_cast<int64_t>(RandomBelow(2147483647u)));

  // Folders: stored normalised; REPORTS falls back when incomplete.
  for (const TextKey& k : {kDatabasePath, kReportsPath, kBackupPath})
    ini.WriteString(k.section, k.key,
                    NormalizeFolderValue(ini.ReadString(k.section, k.key, k.def), program_folder));
  const std::string reports = ini.ReadString(kReportsPath.section, kReportsPath.key);
  if (!ReportsFolderComplete(ResolveFolderValue(reports, program_folder), kinds))
    ini.WriteString(kReportsPath.section, kReportsPath.key, "REPORTS");
}

void LoadSettings(const KindRegistry& kinds) {
  AppState& app = App();
  app.ini_file = ChooseIniFile(app.program_folder, app.command_line);
  LoadIniFile(app.ini_file, Settings());
  std::error_code ec;
  app.docxls_enabled = fs::exists(app.program_folder / "docxls.txt", ec);
  Random().Reseed();
  NormalizeShellKeys(Settings(), app.program_folder, kinds);
}

void SaveSettings() { SaveIniFile(App().ini_file, Settings()); }

}  // namespace ks
