/*
 * Holds the archive filter's logic: the per-row test of dates and pay states, its settings section
 * and keys, the choice of index tag and range key, and the title-click sort toggles. Firm, partner
 * and sort order are served by the index range alone; only dates and pay states need the record
 * filter.
 */
#include "archive/archivefilter.h"

#include "base/keytext.h"

namespace ks {
namespace {

std::string Key10(int64_t n) { return Str(static_cast<double>(n), 10); }

// Tag names by sort order; the columns: neither, firm only, partner only, both.
constexpr const char* kTags[4][4] = {
    {"IFOLDER", "IFIRM", "IPARTNER", "IFRMPRT"},
    {"DFOLDER", "DFIRM", "DPARTNER", "DFRMPRT"},
    {"TFOLDER", "TFIRM", "TPARTNER", "TFRMPRT"},
    {"BFOLDER", "BFIRM", "BPARTNER", "BFRMPRT"},
};

}  // namespace

bool ArchiveFilter::Active() const { return NeedsRecordFilter() || firm != 0 || partner != 0; }

bool ArchiveFilter::NeedsRecordFilter() const {
  // A date counts as a bound only when it is above 1. Any pay-state set other than kAllPayStates
  // needs the per-row test.
  return first_date > 1 || last_date > 1 || pay_states != kAllPayStates;
}

void ArchiveFilter::Clear() {
  const int order = sort_order;
  *this = ArchiveFilter{};
  sort_order = order;
}

// The cheap date checks come first. The pay_state callback runs only when they pass and the pay
// states narrow; for example, with last_date 45000 a row with fdate 45001 fails without calling
// it.
bool ArchiveFilter::Accepts(double fdate, const std::function<int()>& pay_state) const {
  if (first_date > 1 && fdate < first_date) return false;
  if (last_date > 1 && fdate > last_date) return false;
  if (pay_states == kAllPayStates) return true;
  return (pay_states & PayStateBit(pay_state())) != 0;
}

std::string ArchiveSectionPrefix(const DocKind& kind, int folder) {
  return kind.settings_key + ".ASSIGN2." + std::to_string(folder);
}

std::string FilterSection(const DocKind& kind, int folder) {
  return ArchiveSectionPrefix(kind, folder) + ".FILTER";
}

LoadedFilter LoadFilter(const SettingsImage& settings, const DocKind& kind, int folder,
                        const std::function<bool(int64_t)>& firm_exists) {
  const std::string section = FilterSection(kind, folder);
  LoadedFilter out;
  ArchiveFilter& f = out.filter;
  f.first_date = settings.ReadFloat(section, "FIRSTDATE", 0);
  f.last_date = settings.ReadFloat(section, "LASTDATE", 0);
  // A stored zero means no firm. A negative UID, a missing callback, or a UID that firm_exists
  // rejects is dropped, with a note naming the role and the code.
  auto firm = [&](const char* key, const char* what) -> int64_t {
    const int64_t uid = settings.ReadInteger(section, key, 0);
    if (uid == 0) return 0;
    if (uid > 0 && firm_exists && firm_exists(uid)) return uid;
    out.notes.push_back(std::string(what) + " фильтра (код " + std::to_string(uid) +
                        ") не найдена, отбор по ней снят");
    return 0;
  };
  f.firm = firm("FIRMID", "Организация");
  f.partner = firm("PARTNERID", "Фирма-партнер");
  const int64_t states = settings.ReadInteger(section, "PAYSTATES", kAllPayStates);
  // Pay states or a sort order out of range fall back silently to all states and kByNumber.
  f.pay_states = states >= 1 && states <= kAllPayStates ? static_cast<uint8_t>(states) : kAllPayStates;
  const int64_t order = settings.ReadInteger(section, "SORTORDER", kByNumber);
  f.sort_order = order >= kByNumber && order <= kByDateDesc ? static_cast<int>(order) : kByNumber;
  // NaN, negative values and values from this bound upward become 0, which means no bound.
  for (double* date : {&f.first_date, &f.last_date})
    if (!(*date >= 0 && *date < 2958466)) *date = 0;  // not a date of the calendar
  return out;
}

void SaveFilter(SettingsImage& settings, const DocKind& kind, int folder, const ArchiveFilter& f) {
  const std::string section = FilterSection(kind, folder);
  settings.WriteFloat(section, "FIRSTDATE", f.first_date);
  settings.WriteFloat(section, "LASTDATE", f.last_date);
  settings.WriteInteger(section, "FIRMID", f.firm);
  settings.WriteInteger(section, "PARTNERID", f.partner);
  settings.WriteInteger(section, "PAYSTATES", f.pay_states);
  settings.WriteInteger(section, "SORTORDER", f.sort_order);
}

// The column index adds 1 for a firm and 2 for a partner. The key is the folder and the type, then
// the firm and the partner when set. For example, kByDate with firm 5, no partner, folder 0 and
// type 3 gives tag TFIRM and the key Key10(0)+Key10(3)+Key10(5).
ArchiveRange RangeOf(const ArchiveFilter& f, int folder, int type) {
  const int order = f.sort_order >= kByNumber && f.sort_order <= kByDateDesc ? f.sort_order : kByNumber;
  const int column = (f.firm != 0 ? 1 : 0) + (f.partner != 0 ? 2 : 0);
  std::string key = Key10(folder) + Key10(type);
  if (f.firm != 0) key += Key10(f.firm);
  if (f.partner != 0) key += Key10(f.partner);
  return {kTags[order][column], key};
}

// A click after the other column's order gives ascending; a second click on the same column flips
// the direction.
int NextSortByNumber(int order) { return order == kByNumber ? kByNumberDesc : kByNumber; }
int NextSortByDate(int order) { return order == kByDate ? kByDateDesc : kByDate; }

PayCombo PayComboOf(uint8_t states) {
  switch (states) {
    case kAllPayStates: return PayCombo::All;
    case PayStateBit(kPaid): return PayCombo::Paid;
    case PayStateBit(kUnpaid) | PayStateBit(kPartlyPaid): return PayCombo::Unpaid;
    default: return PayCombo::Other;
  }
}

}  // namespace ks
