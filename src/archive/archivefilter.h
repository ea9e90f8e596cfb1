// The filter of an archive folder: dates, firm, partner, pay states and the
// sort order; where each is kept in the settings; the tag and key range
// that serve firm, partner and order; the per-row test of dates and pay
// states.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive/paystate.h"
#include "base/settings.h"
#include "documents/kinds.h"

namespace ks {

enum ArchiveFolderId : int { kDocumentsFolder = 0, kInboxFolder = 1 };
// Sort orders: by number ascending and descending, by date ascending and descending.
enum SortOrder : int { kByNumber = 0, kByNumberDesc = 1, kByDate = 2, kByDateDesc = 3 };

struct ArchiveFilter {
  double first_date = 0;  // not above 1: no bound
  double last_date = 0;
  int64_t firm = 0;  // 0: any
  int64_t partner = 0;
  uint8_t pay_states = kAllPayStates;
  int sort_order = kByNumber;

  // Some condition narrows the list (the sort order does not count).
  bool Active() const;
  // Dates or pay states need the per-row test.
  bool NeedsRecordFilter() const;
  // Every condition off; the sort order stays.
  void Clear();
  // Whether a row with this date and pay state passes (the pay state is
  // asked only when the dates pass and the pay states narrow).
  bool Accepts(double fdate, const std::function<int()>& pay_state) const;
  bool operator==(const ArchiveFilter&) const = default;
};

// "<KEY>.ASSIGN2.<folder>": the prefix of a folder's settings sections.
std::string ArchiveSectionPrefix(const DocKind& kind, int folder);
std::string FilterSection(const DocKind& kind, int folder);

// The saved filter; a value that cannot be used gives its default (a firm
// or partner that `firm_exists` does not know, a sort order outside 0-3,
// pay states outside 1-7). Each such fallback adds a Russian note.
struct LoadedFilter {
  ArchiveFilter filter;
  std::vector<std::string> notes;
};
LoadedFilter LoadFilter(const SettingsImage& settings, const DocKind& kind, int folder,
                        const std::function<bool(int64_t)>& firm_exists);
void SaveFilter(SettingsImage& settings, const DocKind& kind, int folder, const ArchiveFilter& filter);

// The tag and the key (both ends of the range) for a folder of a kind.
struct ArchiveRange {
  std::string tag;
  std::string key;
  bool operator==(const ArchiveRange&) const = default;
};
ArchiveRange RangeOf(const ArchiveFilter& filter, int folder, int type);

// A click on the number or the date column's title.
int NextSortByNumber(int sort_order);
int NextSortByDate(int sort_order);

// The pay combo: "Все" 7, "Опл." 4, "Неопл." 3, "Прочие" anything else.
enum class PayCombo { All = 0, Paid = 1, Unpaid = 2, Other = 3 };
PayCombo PayComboOf(uint8_t pay_states);

}  // namespace ks
