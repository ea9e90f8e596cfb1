// Our files read by an independent reader: Debian's XBase::Index (Perl)
// must list every tag's keys in our order with our record numbers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

#include "cdx_fixture.h"
#include "support/runcommand.h"

namespace ks::test {
namespace {

// Reads the key as a big-endian 64-bit value. A set top bit marks a non-negative number and is
// cleared; otherwise every bit is inverted. The result is reinterpreted as a double. For example,
// bytes 80 00 00 00 00 00 00 00 give 0.0.
double FromNumKey(const std::string& key) {
  uint64_t bits = 0;
  for (unsigned char c : key) bits = bits << 8 | c;
  bits = (bits >> 63) ? bits & ~(uint64_t{1} << 63) : ~bits;
  double value;
  std::memcpy(&value, &bits, 8);
  return value;
}

// Exit status 0 means perl started and loaded the module.
bool ReaderPresent() { return std::system("/usr/bin/perl -MXBase::Index -e 1 >/dev/null 2>&1") == 0; }

// What the reader should print for a tag.
std::string Expected(const engine::CdxTagDesc& desc, const std::string& tag_names,
                     const CdxEntries& entries) {
  // The header lines come first, then one line per entry: the key, a tab and the record number.
  std::ostringstream out;
  out << "tags: " << tag_names << "\nkey: " << desc.expression << "\nfor: " << desc.filter << "\n";
  for (const auto& [key, recno] : entries) {
    if (desc.kind == engine::KeyKind::Numeric) {
      char number[64];
      // %.17g prints enough digits for a double to round-trip.
      std::snprintf(number, sizeof number, "%.17g", FromNumKey(key));
      out << number;
    } else {
      // Character keys are compared with their trailing blanks trimmed.
      out << key.substr(0, key.find_last_not_of(' ') + 1);
    }
    out << '\t' << recno << '\n';
  }
  return out.str();
}

TEST(CdxReader, IndependentReaderListsEveryTag) {
  if (!ReaderPresent()) GTEST_SKIP() << "perl or XBase::Index (libdbd-xbase-perl) is not installed";
  const char* source = std::getenv("KS_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const std::string script = std::string(source) + "/tests/storage/cdx_list.pl";

  engine::CdxTagDesc active = CharTag("ACTIVE", 10);
  active.expression = "LEFT(NAME,10)";
  active.filter = "!DELETED() .AND. SUM > 0";
  engine::CdxTagDesc wide = CharTag("WIDE", 120);
  wide.expression = "NAME+NOTE";
  const std::vector<engine::CdxTagDesc> descs = {
      CharTag("NAME", 20),      NumTag("SUM"), CharTag("NAMEDESC", 20, false, true), active, wide,
      CharTag("UNIQ", 12, true)};
  CdxFile f(descs);

  // Names with shared prefixes, duplicates, Cyrillic CP1251 bytes and blanks
  // inside; sums with duplicates, negatives and fractions; record numbers
  // up to 28 bits so that leaves need wide record-number fields.
  const char* first[] = {
      "\xC8\xE2\xE0\xED\xEE\xE2", "\xCF\xE5\xF2\xF0\xEE\xE2", "SMITH", "\xC8\xE2\xE0\xED", "O'BRIEN",
      "\xA8\xCB\xCA\xC8\xCD"};
  std::mt19937 rng(42);
  const int n = 3000;
  CdxEntries bulk;
  f.Write([&] {
    for (int i = 0; i < n; ++i) {
      // Every 97th record (i = 0, 97, 194, …) gets a number above 100000000; the others are i + 1.
      const uint32_t recno = i % 97 == 0 ? 100000000u + uint32_t(i) : uint32_t(i + 1);
      const std::string name = std::string(first[rng() % 6]) + " " + std::to_string(rng() % 400);
      const double sum = double(int(rng() % 20001) - 10000) / 8;
      f.tag("NAME")->Insert(name, recno);
      f.tag("SUM")->Insert(NumKey(sum), recno);
      f.tag("NAMEDESC")->Insert(name, recno);
      // ACTIVE skips every third record, so its listing differs from NAME's.
      if (i % 3) f.tag("ACTIVE")->Insert(name, recno);
      f.tag("UNIQ")->Insert(name, recno);
      // WIDE keys are the name plus 0..59 'x' bytes, padded to 120. They are collected, sorted and
      // bulk-loaded instead of inserted.
      bulk.emplace_back(Pad(name + std::string(size_t(rng() % 60), 'x'), 120), recno);
    }
    std::sort(bulk.begin(), bulk.end());
    f.index().BuildTag(f.tag("WIDE"), std::move(bulk));
  });
  f.Close();
  // Reopening makes the listings come from the written file.
  f.Reopen();

  // The same header line is expected for every tag.
  const std::string tag_names = "ACTIVE,NAME,NAMEDESC,SUM,UNIQ,WIDE";
  for (const auto& desc : descs) {
    SCOPED_TRACE(desc.name);
    engine::CdxTag* tag = f.tag(desc.name);
    const CdxEntries ours = tag->CheckAndList();
    // Guards against a near-empty tag passing by accident.
    ASSERT_GT(ours.size(), 100u);
    const char type = desc.kind == engine::KeyKind::Numeric ? 'N' : 'C';
    const std::string listed = RunCommand("/usr/bin/perl '" + script + "' '" + f.path().string() + "' " +
                                          desc.name + " " + type + " 2>&1");
    EXPECT_EQ(listed, Expected(desc, tag_names, ours));
  }
}

}  // namespace
}  // namespace ks::test
