// The folder filter: tags and keys, when it is active, its saved values
// and their fallbacks.
#include "archive/archivefilter.h"

#include <gtest/gtest.h>

#include "base/keytext.h"

namespace ks {
namespace {

// Builds one part of an expected key, in the same way for the folder, kind, firm and partner.
std::string K(int64_t n) { return Str(static_cast<double>(n), 10); }

TEST(ArchiveRange, TagAndKeyForEveryOrderWithAndWithoutFirmAndPartner) {
  const struct {
    int order;
    int64_t firm, partner;
    const char* tag;
  } cases[] = {
      {0, 0, 0, "IFOLDER"}, {0, 5, 0, "IFIRM"}, {0, 0, 7, "IPARTNER"}, {0, 5, 7, "IFRMPRT"},
      {1, 0, 0, "DFOLDER"}, {1, 5, 0, "DFIRM"}, {1, 0, 7, "DPARTNER"}, {1, 5, 7, "DFRMPRT"},
      {2, 0, 0, "TFOLDER"}, {2, 5, 0, "TFIRM"}, {2, 0, 7, "TPARTNER"}, {2, 5, 7, "TFRMPRT"},
      {3, 0, 0, "BFOLDER"}, {3, 5, 0, "BFIRM"}, {3, 0, 7, "BPARTNER"}, {3, 5, 7, "BFRMPRT"},
  };
  // The tag's first letter follows the order (I, D, T, B for 0 to 3) and the rest depends on which
  // of firm and partner are non-zero. For example, order 1 with firm 5 gives DFIRM and the key
  // K(1)+K(40)+K(5).
  for (const auto& c : cases) {
    ArchiveFilter f;
    f.sort_order = c.order;
    f.firm = c.firm;
    f.partner = c.partner;
    std::string key = K(1) + K(40);
    if (c.firm) key += K(c.firm);
    if (c.partner) key += K(c.partner);
    EXPECT_EQ(RangeOf(f, 1, 40), (ArchiveRange{c.tag, key})) << c.order << " " << c.firm << " " << c.partner;
  }
}

TEST(ArchiveFilter, ActiveForEveryConditionButTheSortOrder) {
  const struct {
    const char* what;
    ArchiveFilter filter;
    bool active, record_filter;
  } cases[] = {
      {"nothing", {}, false, false},
      {"sort only", {.sort_order = 3}, false, false},
      {"date of 1 is no bound", {.first_date = 1, .last_date = 1}, false, false},
      {"first date", {.first_date = 45000}, true, true},
      {"last date", {.last_date = 45000}, true, true},
      {"firm", {.firm = 5}, true, false},
      {"partner", {.partner = 5}, true, false},
      {"unpaid", {.pay_states = 3}, true, true},
  };
  // Firm and partner narrow the key range, so only dates and pay states need a per-record test;
  // two dates of 1 count as no bound at all.
  for (const auto& c : cases) {
    EXPECT_EQ(c.filter.Active(), c.active) << c.what;
    EXPECT_EQ(c.filter.NeedsRecordFilter(), c.record_filter) << c.what;
  }
  ArchiveFilter f{.first_date = 45000, .firm = 3, .partner = 4, .pay_states = 4, .sort_order = 2};
  f.Clear();
  // Clear drops every condition but keeps the sort order.
  EXPECT_EQ(f, (ArchiveFilter{.sort_order = 2}));
}

TEST(ArchiveFilter, AcceptsByDatesThenAsksThePayStateOnlyWhenNeeded) {
  int asked = 0;
  auto state = [&](int s) {
    return [&asked, s] {
      ++asked;
      return s;
    };
  };
  const ArchiveFilter dates{.first_date = 100, .last_date = 200};
  // Both date bounds are inclusive: 100 and 200 pass, 99 and 201 do not, and the pay-state
  // callback is never called for a date-only filter.
  EXPECT_FALSE(dates.Accepts(99, state(0)));
  EXPECT_TRUE(dates.Accepts(100, state(0)));
  EXPECT_TRUE(dates.Accepts(200, state(0)));
  EXPECT_FALSE(dates.Accepts(201, state(0)));
  EXPECT_EQ(asked, 0);
  const ArchiveFilter unpaid{.first_date = 100, .pay_states = 3};
  // A row rejected by its date is never asked for its pay state; mask 3 then takes unpaid and
  // part-paid rows and rejects paid ones.
  EXPECT_FALSE(unpaid.Accepts(50, state(0)));
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(unpaid.Accepts(150, state(kUnpaid)));
  EXPECT_TRUE(unpaid.Accepts(150, state(kPartlyPaid)));
  EXPECT_FALSE(unpaid.Accepts(150, state(kPaid)));
}

TEST(ArchiveFilter, SortClicksAndPayCombo) {
  // The number click toggles 0 and 1 and resets either date order to 0; the date click goes from 0
  // to 2 and then toggles 2 and 3.
  EXPECT_EQ(NextSortByNumber(0), 1);
  EXPECT_EQ(NextSortByNumber(1), 0);
  EXPECT_EQ(NextSortByNumber(2), 0);
  EXPECT_EQ(NextSortByNumber(3), 0);
  EXPECT_EQ(NextSortByDate(0), 2);
  EXPECT_EQ(NextSortByDate(2), 3);
  EXPECT_EQ(NextSortByDate(3), 2);
  // Only masks 7, 4 and 3 map to a named combo entry; every other mask maps to Other.
  EXPECT_EQ(PayComboOf(7), PayCombo::All);
  EXPECT_EQ(PayComboOf(4), PayCombo::Paid);
  EXPECT_EQ(PayComboOf(3), PayCombo::Unpaid);
  for (uint8_t other : {1, 2, 5, 6}) EXPECT_EQ(PayComboOf(other), PayCombo::Other) << int(other);
}

TEST(ArchiveFilter, SavedValuesRoundTripInTheFolderSection) {
  DocKind kind;
  kind.settings_key = "SCHET";
  SettingsImage ini;
  const ArchiveFilter f{.first_date = 45000,
                        .last_date = 45100,
                        .firm = 1001,
                        .partner = 1002,
                        .pay_states = 4,
                        .sort_order = 3};
  // The section name is built from the kind's settings key, ASSIGN2, the folder number and FILTER,
  // so only folder 1's section is written.
  SaveFilter(ini, kind, 1, f);
  EXPECT_TRUE(ini.HasKey("SCHET.ASSIGN2.1.FILTER", "PAYSTATES"));
  EXPECT_FALSE(ini.HasSection("SCHET.ASSIGN2.0.FILTER"));
  const LoadedFilter loaded = LoadFilter(ini, kind, 1, [](int64_t) { return true; });
  EXPECT_EQ(loaded.filter, f);
  EXPECT_TRUE(loaded.notes.empty());
}

TEST(ArchiveFilter, UnusableSavedValuesFallBackToTheDefaults) {
  DocKind kind;
  kind.settings_key = "SCHET";
  const struct {
    const char* key;
    const char* value;
    ArchiveFilter expected;
    bool noted;
  } cases[] = {
      {"FIRMID", "1001", {.firm = 1001}, false},
      {"FIRMID", "999", {}, true},  // a firm that no longer exists
      {"PARTNERID", "999", {}, true},
      {"PARTNERID", "-4", {}, true},
      {"SORTORDER", "2", {.sort_order = 2}, false},
      {"SORTORDER", "4", {}, false},
      {"SORTORDER", "-1", {}, false},
      {"PAYSTATES", "0", {}, false},
      {"PAYSTATES", "8", {}, false},
      {"PAYSTATES", "255", {}, false},
      {"PAYSTATES", "5", {.pay_states = 5}, false},
      {"FIRSTDATE", "abc", {}, false},
      {"LASTDATE", "1e300", {}, false},
  };
  // Each case writes one key into folder 0's section, and only firm 1001 passes the existence
  // check. An unknown firm or partner falls back with a note; a sort order outside 0 to 3, a mask
  // of 0 or above 7, and an unreadable or out-of-range date fall back silently.
  for (const auto& c : cases) {
    SettingsImage ini;
    ini.WriteString("SCHET.ASSIGN2.0.FILTER", c.key, c.value);
    const LoadedFilter loaded = LoadFilter(ini, kind, 0, [](int64_t uid) { return uid == 1001; });
    EXPECT_EQ(loaded.filter, c.expected) << c.key << "=" << c.value;
    EXPECT_EQ(!loaded.notes.empty(), c.noted) << c.key << "=" << c.value;
  }
}

}  // namespace
}  // namespace ks
