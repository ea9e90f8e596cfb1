// The keys of ks.ini with their types and defaults, so that every layer
// reads a key the same way and no default is written twice.
//
// A key marked `written` is normalised at start (a bad value becomes the
// default) and stays in the image, so it reaches the file at shutdown;
// the others are only read or are written by their owner (the main window).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/settings.h"

namespace ks {

struct IntKey {
  const char* section;
  const char* key;
  int64_t def;
  bool written = true;
};
struct BoolKey {
  const char* section;
  const char* key;
  bool def;
  bool written = true;
};
struct FloatKey {
  const char* section;
  const char* key;
  double def;
  bool written = true;
};
struct TextKey {
  const char* section;
  const char* key;
  const char* def;
  bool written = true;
};

inline int64_t Get(const IntKey& k) { return Settings().ReadInteger(k.section, k.key, k.def); }
inline bool Get(const BoolKey& k) { return Settings().ReadBool(k.section, k.key, k.def); }
inline double Get(const FloatKey& k) { return Settings().ReadFloat(k.section, k.key, k.def); }
inline std::string Get(const TextKey& k) { return Settings().ReadString(k.section, k.key, k.def); }
inline void Set(const IntKey& k, int64_t v) { Settings().WriteInteger(k.section, k.key, v); }
inline void Set(const BoolKey& k, bool v) { Settings().WriteBool(k.section, k.key, v); }
inline void Set(const FloatKey& k, double v) { Settings().WriteFloat(k.section, k.key, v); }
inline void Set(const TextKey& k, std::string_view v) { Settings().WriteString(k.section, k.key, v); }

namespace keys {

// GLOBAL (SESSION's default is drawn at the first start).
inline constexpr IntKey kSession{"GLOBAL", "SESSION", -1};
inline constexpr BoolKey kBySum{"GLOBAL", "BYSUM", true};

// PATH: folder values, stored relative to the program folder when inside it.
inline constexpr TextKey kDatabasePath{"PATH", "DATABASE", "DATABASE"};
inline constexpr TextKey kReportsPath{"PATH", "REPORTS", "REPORTS"};
inline constexpr TextKey kBackupPath{"PATH", "BACKUP", "BACKUP"};
// Where the last file was saved or opened from a dialog with no folder of its own.
inline constexpr TextKey kLastFileFolder{"PATH", "LASTFILEDIR", ""};

// DEFAULTS
inline constexpr IntKey kDefModelId{"DEFAULTS", "DEFMODELID", -1};
inline constexpr IntKey kDefCountryId{"DEFAULTS", "DEFCOUNTRYID", 0};
inline constexpr IntKey kDefCurrId{"DEFAULTS", "DEFCURRID", 0};
inline constexpr TextKey kDefUser{"DEFAULTS", "DEFUSER", ""};
inline constexpr FloatKey kDefNds{"DEFAULTS", "DEFNDS", 18};
inline constexpr BoolKey kDefUseNds{"DEFAULTS", "DEFUSENDS", true};
inline constexpr BoolKey kDefNdsAdd{"DEFAULTS", "DEFNDSADD", true};
inline constexpr BoolKey kDefNsp{"DEFAULTS", "DEFNSP", true};
// "Изменить НДС": the rate changed from and to.
inline constexpr FloatKey kChangeNdsOld{"DEFAULTS", "DEFCHNDSOLDNDS", 20};
inline constexpr FloatKey kChangeNdsNew{"DEFAULTS", "DEFCHNDSNEWNDS", 18};
inline constexpr IntKey kDefGroupId{"DEFAULTS", "DEFGROUPID", 0};
inline constexpr IntKey kDefVolumeId{"DEFAULTS", "DEFVOLUMEID", 0};
inline constexpr IntKey kDefModelCurrId{"DEFAULTS", "DEFMODELCURRID", 0};
inline constexpr BoolKey kFastLocate2{"DEFAULTS", "FASTLOCATE2", true, false};
inline constexpr TextKey kDefEpdmFormat2{
    "DEFAULTS", "DEFEPDMFORMAT.2",
    "([GLAVA],[Copy(RAZDEL, 1, 2)],[Copy(RAZDEL, 3, 2)],[STATIA],[VID],[E_KLASS]-"
    "[lmFormatFloat('0.00', SUM_STR, '.')],БО=[NUM_BO],[OFK_DEP]) КПРГ=[KOD_FP]"};
inline constexpr BoolKey kDefEpdPrint{"DEFAULTS", "DEFEPDPRINT", false};
// DEFEPDPATH, DEFKSXPATH, DEFSPBPATH default to the program folder.
inline constexpr TextKey kDefEpdPath{"DEFAULTS", "DEFEPDPATH", ""};
inline constexpr TextKey kDefKsxPath{"DEFAULTS", "DEFKSXPATH", ""};
inline constexpr TextKey kDefSpbPath{"DEFAULTS", "DEFSPBPATH", ""};
inline constexpr IntKey kDefProcPrint{"DEFAULTS", "DEFPROCPRINT", 0};
inline constexpr IntKey kDefDocSheet{"DEFAULTS", "DEFDOCSHEET", 0};
inline constexpr IntKey kDefDictSheet{"DEFAULTS", "DEFDICTSHEET", 0};
inline constexpr TextKey kDefExcelBook{"DEFAULTS", "DEFEXCELBOOK", "", false};
inline constexpr IntKey kDefFirmRequest{"DEFAULTS", "DEFFIRMREQUEST", 0, false};
inline constexpr BoolKey kDefUpdateFirmRep{"DEFAULTS", "DEFUPDATEFIRMREP", false, false};
inline constexpr TextKey kHelpCmd{"DEFAULTS", "HELPCMD", "", false};
inline constexpr TextKey kHelpFile{"DEFAULTS", "HELPFILE", "", false};

// VIEW (DOCSHEETORDER's default is built from the kinds registry).
inline constexpr TextKey kDocSheetOrder{"VIEW", "DOCSHEETORDER", ""};
inline constexpr TextKey kDictSheetOrder{
    "VIEW", "DICTSHEETORDER",
    "shtFirm;shtPeople;shtModel;shtVolume;shtCountry;shtGroup;shtCurrExch;shtDuties"};

// BEHAVIOUR
inline constexpr IntKey kDepDigits{"BEHAVIOUR", "DEPDIGITS", 20};
inline constexpr IntKey kFillDocMethod{"BEHAVIOUR", "FILLDOCMETHOD", 0};
inline constexpr BoolKey kFillDocNum{"BEHAVIOUR", "FILLDOCNUM", false};
inline constexpr BoolKey kFillDocDate{"BEHAVIOUR", "FILLDOCDATE", false};

// AUTOSAVE (LAST1's default is today).
inline constexpr BoolKey kAutoSaveEnabled{"AUTOSAVE", "ENABLED", true};
inline constexpr IntKey kAutoSaveInterval{"AUTOSAVE", "INTERVAL", 1};
inline constexpr IntKey kAutoSaveMaxCount{"AUTOSAVE", "MAXCOUNT", 7};
inline constexpr BoolKey kAutoSaveIncludeBank{"AUTOSAVE", "INCLUDEBANK", false};
inline constexpr FloatKey kAutoSaveLast1{"AUTOSAVE", "LAST1", 0};

// SUPPORT: where the damage dialog sends the user, a web page of answers
// to frequent questions and the address for error reports. The defaults
// are placeholders for whoever distributes the program to fill in.
inline constexpr TextKey kSupportWebPage{"SUPPORT", "WEBPAGE", "https://dokumentor.example.org/faq", false};
inline constexpr TextKey kSupportMail{"SUPPORT", "MAIL", "support@dokumentor.example.org", false};

// PAYWIZARD (DefPayPeriodMonth/Year, DefPayDate, DefPayDocDate default to
// the current month, year and today).
inline constexpr IntKey kDefPayClassCode{"PAYWIZARD", "DefPayClassCode", 0};
inline constexpr IntKey kDefPayOkatCode{"PAYWIZARD", "DefPayOKATCode", 0};
inline constexpr IntKey kDefPayBase{"PAYWIZARD", "DefPayBase", 0};
inline constexpr IntKey kDefPayPeriodPhase{"PAYWIZARD", "DefPayPeriodPhase", 1};
inline constexpr IntKey kDefPayPeriodMonth{"PAYWIZARD", "DefPayPeriodMonth", 0};
inline constexpr IntKey kDefPayPeriodYear{"PAYWIZARD", "DefPayPeriodYear", 0};
inline constexpr FloatKey kDefPayDate{"PAYWIZARD", "DefPayDate", 0};
inline constexpr FloatKey kDefPayDocDate{"PAYWIZARD", "DefPayDocDate", 0};
inline constexpr TextKey kDefPayNum{"PAYWIZARD", "DefPayNum", "0"};
inline constexpr BoolKey kDefPaySel{"PAYWIZARD", "DefPaySel", false};
inline constexpr IntKey kDefPayPayKind{"PAYWIZARD", "DefPayPayKind", 0};
inline constexpr TextKey kDefPayNote{"PAYWIZARD", "DefPayNote", ""};
// DefPayPayKindSum0 .. DefPayPayKindSum6 (numbers, default 0).
inline constexpr const char* kDefPayPayKindSumPrefix = "DefPayPayKindSum";
inline constexpr int kDefPayPayKindSumCount = 7;

// FILTERS (Excel output)
inline constexpr IntKey kExcPrecision{"FILTERS", "EXC.PRECISION", 1};
inline constexpr IntKey kExcColumnScale{"FILTERS", "EXC.COLUMNSCALE", 100};
inline constexpr IntKey kExcRowScale{"FILTERS", "EXC.ROWSCALE", 100};
inline constexpr IntKey kExcFontScale{"FILTERS", "EXC.FONTSCALE", 100};
inline constexpr IntKey kExcFontOffset{"FILTERS", "EXC.FONTOFFSET", -1};
inline constexpr BoolKey kExcConvNum{"FILTERS", "EXC.CONVNUM", true};

}  // namespace keys
}  // namespace ks
