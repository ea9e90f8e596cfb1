// Seeking and walking a tag: results in logical order for ascending and
// descending tags, prefix keys, numeric keys, duplicates and positions that
// outlive changes.
#include <gtest/gtest.h>

#include <algorithm>

#include "cdx_fixture.h"

namespace ks::test {
namespace {

using engine::CdxPosition;
using engine::kSeekAfter;
using engine::kSeekEof;
using engine::kSeekFound;

const std::string kIvan = "\xC8\xC2\xC0\xCD";  // ИВАН in CP1251

// Names with a duplicate, a Cyrillic key and keys sharing prefixes.
const CdxEntries kNames = {{Pad("BORIS", 6), 5},
                           {Pad("ANNA", 6), 1},
                           {Pad(kIvan, 6), 4},
                           {Pad("BORYA", 6), 3},
                           {Pad("BORIS", 6), 2}};

// want_key is compared after Trim; for kSeekEof cases want_key and want_recno are ignored.
struct SeekCase {
  const char* title;
  std::string key;
  int result;
  std::string want_key;  // trimmed
  uint32_t want_recno;
};

// An all-blank string gives an empty result, because npos + 1 wraps to 0.
std::string Trim(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

class SeekTest : public ::testing::TestWithParam<bool> {};

// The Seek result must match the case. An EOF result must leave the position invalid; any other
// must leave it valid and on the expected entry.
void CheckSeeks(engine::CdxTag* tag, const std::vector<SeekCase>& cases) {
  for (const SeekCase& c : cases) {
    SCOPED_TRACE(c.title);
    CdxPosition pos;
    const int result = tag->Seek(c.key, pos);
    EXPECT_EQ(result, c.result);
    if (c.result == kSeekEof) {
      EXPECT_FALSE(pos.valid);
      continue;
    }
    ASSERT_TRUE(pos.valid);
    EXPECT_EQ(Trim(pos.key), c.want_key);
    EXPECT_EQ(pos.recno, c.want_recno);
  }
}

// kNames is inserted out of order. A prefix seek lands on the first entry whose key starts with
// it, and duplicates order by record number, so BORIS 2 comes before BORIS 5. A key longer than 6
// bytes is cut to the key length. Comparison is by byte, so kIvan's high bytes sort after every
// Latin key.
TEST(CdxSeek, AscendingCharacterTag) {
  CdxFile f({CharTag("NAME", 6)});
  f.Write([&] {
    for (const auto& [k, r] : kNames) ASSERT_TRUE(f.tag("NAME")->Insert(k, r));
  });
  f.index().BeginRead();
  // The lower-case name also checks case-insensitive lookup.
  CheckSeeks(f.tag("name"), {
                                {"whole key", Pad("ANNA", 6), kSeekFound, "ANNA", 1},
                                {"prefix", "BOR", kSeekFound, "BORIS", 2},
                                {"longer prefix", "BORY", kSeekFound, "BORYA", 3},
                                {"blank inside the key", "BORIS ", kSeekFound, "BORIS", 2},
                                {"longer than the key is cut", "BORIS  EXTRA", kSeekFound, "BORIS", 2},
                                {"between keys", "BORISX", kSeekAfter, "BORYA", 3},
                                {"before all", "0", kSeekAfter, "ANNA", 1},
                                {"empty key matches the first", "", kSeekFound, "ANNA", 1},
                                {"Cyrillic prefix", "\xC8\xC2", kSeekFound, kIvan, 4},
                                {"Latin after all, below Cyrillic", "C", kSeekAfter, kIvan, 4},
                                {"after all", "\xFF", kSeekEof, "", 0},
                            });
}

// Seek follows walk order: kSeekAfter names the next entry going downward, and duplicates come
// highest record first. "0" lies below every key, so a descending seek runs off the end.
TEST(CdxSeek, DescendingCharacterTagSeeksInLogicalOrder) {
  CdxFile f({CharTag("NAME", 6, false, true)});
  f.Write([&] {
    for (const auto& [k, r] : kNames) ASSERT_TRUE(f.tag("NAME")->Insert(k, r));
  });
  f.index().BeginRead();
  CheckSeeks(f.tag("NAME"), {
                                {"prefix gives the first in descending order", "BOR", kSeekFound, "BORYA", 3},
                                {"duplicates: higher record first", "BORIS", kSeekFound, "BORIS", 5},
                                {"between keys", "BORISX", kSeekAfter, "BORIS", 5},
                                {"between keys, lower neighbour", "C", kSeekAfter, "BORYA", 3},
                                {"last key", "A", kSeekFound, "ANNA", 1},
                                {"below all", "0", kSeekEof, "", 0},
                                {"above all", "\xFF", kSeekAfter, kIvan, 4},
                                {"empty key matches the first", "", kSeekFound, kIvan, 4},
                            });
}

// 2.5 appears twice, with records 7 and 4. Seeking 1 ascending stops at the first value at or
// above it, 2.5 record 4. Descending, it stops at the first value at or below it, 0 record 2.
// Seeking -100 ascending finds -5, but descending finds nothing. Seeking 1e7 is the reverse.
TEST(CdxSeek, NumericTags) {
  CdxFile f({NumTag("SUM"), NumTag("SUMDESC", true)});
  const std::vector<std::pair<double, uint32_t>> values = {{2.5, 7}, {-5, 1},  {0, 2},
                                                           {1e6, 3}, {2.5, 4}, {-0.25, 9}};
  f.Write([&] {
    for (const auto& [v, r] : values) {
      ASSERT_TRUE(f.tag("SUM")->Insert(NumKey(v), r));
      ASSERT_TRUE(f.tag("SUMDESC")->Insert(NumKey(v), r));
    }
  });
  f.index().BeginRead();
  struct Case {
    double sought;
    int asc_result;
    uint32_t asc_recno;
    int desc_result;
    uint32_t desc_recno;
  };
  const Case cases[] = {
      {2.5, kSeekFound, 4, kSeekFound, 7},   {1, kSeekAfter, 4, kSeekAfter, 2},
      {-1, kSeekAfter, 9, kSeekAfter, 1},    {-100, kSeekAfter, 1, kSeekEof, 0},
      {1e7, kSeekEof, 0, kSeekAfter, 3},     {0, kSeekFound, 2, kSeekFound, 2},
      {-0.25, kSeekFound, 9, kSeekFound, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sought);
    CdxPosition pos;
    EXPECT_EQ(f.tag("SUM")->Seek(NumKey(c.sought), pos), c.asc_result);
    if (c.asc_result != kSeekEof) {
      EXPECT_EQ(pos.recno, c.asc_recno);
    }
    EXPECT_EQ(f.tag("SUMDESC")->Seek(NumKey(c.sought), pos), c.desc_result);
    if (c.desc_result != kSeekEof) {
      EXPECT_EQ(pos.recno, c.desc_recno);
    }
  }
  // Walking gives numeric order.
  std::vector<uint32_t> order;
  for (const auto& e : Walk(f.tag("SUM"))) order.push_back(e.second);
  // Ascending values are -5, -0.25, 0, 2.5, 2.5 and 1e6, giving records 1, 9, 2, 4, 7 and 3.
  EXPECT_EQ(order, (std::vector<uint32_t>{1, 9, 2, 4, 7, 3}));
}

TEST(CdxWalk, BothWaysWithDuplicatesByRecordNumber) {
  CdxFile f({CharTag("A", 4), CharTag("D", 4, false, true)});
  CdxEntries all;
  f.Write([&] {
    for (uint32_t r = 1; r <= 3000; ++r) {
      // 7919 shares no factor with 500, so (r * 7919) % 500 takes each residue once per 500
      // records. The 3000 records therefore give exactly six per key.
      const std::string key = Pad(std::to_string((r * 7919) % 500), 4);  // six records per key
      all.emplace_back(key, r);
      ASSERT_TRUE(f.tag("A")->Insert(key, r));
      ASSERT_TRUE(f.tag("D")->Insert(key, r));
    }
  });
  f.index().BeginRead();
  std::sort(all.begin(), all.end());
  EXPECT_EQ(Walk(f.tag("A")), all);
  CdxEntries back = Walk(f.tag("A"), false);
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, all);

  CdxEntries desc = all;
  std::reverse(desc.begin(), desc.end());
  EXPECT_EQ(Walk(f.tag("D")), desc);
  // CheckAndList lists in stored order, which is ascending even for a descending tag.
  EXPECT_EQ(f.tag("D")->CheckAndList(), all) << "descending tags are stored ascending";
}

TEST(CdxWalk, EndsLeaveThePositionWhereItWas) {
  CdxFile f({CharTag("A", 3)});
  f.Write([&] {
    f.tag("A")->Insert("AAA", 1);
    f.tag("A")->Insert("BBB", 2);
  });
  CdxPosition pos;
  // After a failed Next or Prev, pos still names the end entry it was on.
  ASSERT_TRUE(f.tag("A")->Last(pos));
  EXPECT_FALSE(f.tag("A")->Next(pos));
  EXPECT_TRUE(pos.valid);
  EXPECT_EQ(pos.recno, 2u);
  ASSERT_TRUE(f.tag("A")->Prev(pos));
  EXPECT_FALSE(f.tag("A")->Prev(pos));
  EXPECT_EQ(pos.recno, 1u);

  // On an empty tag First fails and invalidates pos, Next on that invalid position fails, and Seek
  // reports EOF.
  CdxFile empty({CharTag("A", 3)});
  EXPECT_FALSE(empty.tag("A")->First(pos));
  EXPECT_FALSE(pos.valid);
  EXPECT_FALSE(empty.tag("A")->Next(pos));
  EXPECT_EQ(empty.tag("A")->Seek("A", pos), kSeekEof);
}

TEST(CdxWalk, PositionsSurviveChangesInBetween) {
  CdxFile f({CharTag("A", 5)});
  f.Write([&] {
    // Record r gets key 10000 + 2r, so keys are the even numbers 10002..14000, and "11000" is
    // record 500.
    for (uint32_t r = 1; r <= 2000; ++r) f.tag("A")->Insert(Pad(std::to_string(10000 + r * 2), 5), r);
  });
  engine::CdxTag* tag = f.tag("A");
  CdxPosition pos;
  ASSERT_EQ(tag->Seek("11000", pos), kSeekFound);  // record 500
  ASSERT_EQ(pos.recno, 500u);

  // The entry under the position goes: Next gives its successor, Prev its
  // predecessor.
  f.Write([&] { ASSERT_TRUE(tag->Remove(pos.key, pos.recno)); });
  // Next and Prev move their argument, so each works on a copy of the position whose entry was
  // removed.
  CdxPosition copy = pos;
  ASSERT_TRUE(tag->Next(copy));
  EXPECT_EQ(copy.recno, 501u);
  copy = pos;
  ASSERT_TRUE(tag->Prev(copy));
  EXPECT_EQ(copy.recno, 499u);

  // Many inserts split the page under the position; the walk stays in order.
  f.Write([&] {
    // Odd keys 10003..14001 go in with records 5001..7000; 10999 falls right after copy's key
    // 10998 (record 499). 11000 is gone, so the walk goes 10999, 11001, 11002.
    for (uint32_t r = 1; r <= 2000; ++r) tag->Insert(Pad(std::to_string(10001 + r * 2), 5), 5000 + r);
  });
  ASSERT_EQ(copy.key, "10998");
  ASSERT_TRUE(tag->Next(copy));
  EXPECT_EQ(copy.key, "10999") << "inserted after the position";
  ASSERT_TRUE(tag->Next(copy));
  EXPECT_EQ(copy.key, "11001");
  ASSERT_TRUE(tag->Next(copy));
  EXPECT_EQ(copy.key, "11002");
}

// A present key is refused whatever the record number, including the same one and 0.
// KeyTakenByOther is true only when a different record holds the key.
TEST(CdxUnique, RefusesAPresentKeyAndChangesNothing) {
  CdxFile f({CharTag("U", 4, true)});
  engine::CdxTag* tag = f.tag("U");
  f.Write([&] {
    EXPECT_TRUE(tag->Insert("AAAA", 1));
    EXPECT_TRUE(tag->Insert("BBBB", 2));
    EXPECT_FALSE(tag->Insert("AAAA", 3));
    EXPECT_FALSE(tag->Insert("AAAA", 1));
    EXPECT_FALSE(tag->Insert("AAAA", 0));
  });
  EXPECT_EQ(tag->CheckAndList(), (CdxEntries{{"AAAA", 1}, {"BBBB", 2}}));
  EXPECT_TRUE(tag->KeyTakenByOther("AAAA", 3));
  EXPECT_FALSE(tag->KeyTakenByOther("AAAA", 1));
  EXPECT_FALSE(tag->KeyTakenByOther("CCCC", 1));
  // A freed key can be taken again.
  f.Write([&] {
    EXPECT_TRUE(tag->Remove("AAAA", 1));
    EXPECT_TRUE(tag->Insert("AAAA", 3));
  });
  EXPECT_EQ(tag->CheckAndList(), (CdxEntries{{"AAAA", 3}, {"BBBB", 2}}));
}

TEST(CdxFind, ExactEntriesOnly) {
  CdxFile f({CharTag("A", 4)});
  engine::CdxTag* tag = f.tag("A");
  f.Write([&] {
    tag->Insert("KEY", 5);  // padded to the key length
    tag->Insert("KEY", 9);
    // Padding makes "KEY " the same entry as "KEY" with record 5.
    EXPECT_FALSE(tag->Insert("KEY ", 5)) << "the same entry twice";
  });
  CdxPosition pos;
  EXPECT_TRUE(tag->Find("KEY ", 9, pos));
  EXPECT_EQ(pos.recno, 9u);
  // A failed Find leaves pos where the previous Find put it.
  EXPECT_FALSE(tag->Find("KEY", 6, pos));
  EXPECT_EQ(pos.recno, 9u);
  EXPECT_FALSE(tag->Find("KE", 5, pos));
  f.Write([&] {
    EXPECT_FALSE(tag->Remove("KEY", 6));
    EXPECT_TRUE(tag->Remove("KEY", 5));
  });
  EXPECT_EQ(tag->CheckAndList(), (CdxEntries{{"KEY ", 9}}));
  // Record 9 still holds the key, so the check reports it taken even on a non-unique tag.
  EXPECT_TRUE(tag->KeyTakenByOther("KEY", 5));
}

TEST(CdxIndexTags, LookupIgnoresCaseAndDescriptionsSurviveReopen) {
  engine::CdxTagDesc filtered = CharTag("ИМЯ", 20);
  filtered.expression = "UPPER(ФАМИЛИЯ)";
  filtered.filter = "!DELETED()";
  // Names are stored upper-cased, Cyrillic included; the second argument to NumTag makes Alpha
  // descending.
  CdxFile f({CharTag("Zeta", 3, true), NumTag("Alpha", true), filtered});
  f.Reopen();
  ASSERT_EQ(f.index().TagCount(), 3);
  const auto& descs = f.index().Descs();
  EXPECT_EQ(descs[0].name, "ZETA");
  EXPECT_TRUE(descs[0].unique);
  EXPECT_EQ(descs[0].key_length, 3);
  EXPECT_EQ(descs[1].name, "ALPHA");
  EXPECT_TRUE(descs[1].descending);
  EXPECT_EQ(descs[1].kind, engine::KeyKind::Numeric);
  EXPECT_EQ(descs[2].name, "ИМЯ");
  EXPECT_EQ(descs[2].expression, "UPPER(ФАМИЛИЯ)");
  EXPECT_EQ(descs[2].filter, "!DELETED()");
  EXPECT_EQ(f.index().Tag("имя"), f.index().TagAt(2));
  EXPECT_EQ(f.index().Tag("alpha"), f.index().TagAt(1));
  EXPECT_EQ(f.index().Tag("none"), nullptr);
}

TEST(CdxIndexTags, CreateRefusesBadDescriptions) {
  // The refused descriptions are: an empty name, an 11-character name, a blank inside a name, key
  // lengths 0 and 241, names equal except for case, a numeric key of length 4, and a 600-byte
  // expression.
  const std::vector<std::vector<engine::CdxTagDesc>> bad = {
      {CharTag("", 5)},
      {CharTag("ELEVENCHARS", 5)},
      {CharTag("A B", 5)},
      {CharTag("A", 0)},
      {CharTag("A", 241)},
      {CharTag("A", 5), CharTag("a", 5)},
      {[] {
        auto s = NumTag("N");
        s.key_length = 4;
        return s;
      }()},
      {[] {
        auto s = CharTag("E", 5);
        s.expression = std::string(600, 'X');
        return s;
      }()},
  };
  for (const auto& descs : bad) {
    // Each case gets a fresh directory and file, so one refusal cannot affect the next.
    TempDir dir;
    auto file = engine::File::Create(dir / "bad.cdx");
    EXPECT_THROW(engine::CdxIndex::Create(file, descs), ECBOpenIndex) << descs[0].name;
  }
}

}  // namespace
}  // namespace ks::test
