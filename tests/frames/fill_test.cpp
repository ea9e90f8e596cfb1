// Filling from another document (the number and date settings, the basis
// text), the "Заполнить по" menu and the archive without a window.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "framefixture.h"

namespace ks::test {
namespace {

class Fill : public FrameTest {};

// Each pair of FILLDOCNUM and FILLDOCDATE values is tried on a fresh frame whose own number is 5
// and whose date is the fixed 2024 clock date. The source's number С-77 and its 2023 date replace
// them only where the matching setting is on.
TEST_F(Fill, NumberAndDateFollowTheSettings) {
  const int64_t source = AddDocRow(40, "С-77", {{"FDATE", Value::Date(EncodeDate(2023, 12, 31))}});
  const struct {
    bool fill_number, fill_date;
    const char* number;
    int date_year;
  } kCases[] = {
      {false, false, "5", 2024},
      {true, false, "С-77", 2024},
      {false, true, "5", 2023},
      {true, true, "С-77", 2023},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.fill_number) + std::to_string(c.fill_date));
    settings_.WriteBool("BEHAVIOUR", "FILLDOCNUM", c.fill_number);
    settings_.WriteBool("BEHAVIOUR", "FILLDOCDATE", c.fill_date);
    auto frame = NewFrame();
    frame->NewDocument();
    frame->SetNumber("5");
    // The flag is cleared so the check below shows that filling by itself marks the frame
    // modified.
    frame->SetModified(false);
    frame->FillFrom(source);
    EXPECT_EQ(frame->Number(), c.number);
    EXPECT_EQ(DecodeDate(*frame->Date()).year, c.date_year);
    EXPECT_TRUE(frame->Modified());
  }
  // Filling from a UID that has no stored row throws.
  auto frame = NewFrame();
  EXPECT_THROW(frame->FillFrom(424242), Exception);
}

// FILLDOCMETHOD 0 gives an empty basis and 1 keeps the text passed in. 2 builds the text from the
// source's kind, number and date, with the date written as dd.mm.yyyy, so sources of kind 40 and
// kind 50 read differently.
TEST_F(Fill, TheBasisTextFollowsFillDocMethod) {
  const int64_t schet = AddDocRow(40, "С-77", {{"FDATE", Value::Date(EncodeDate(2023, 12, 31))}});
  const int64_t naklad = AddDocRow(50, "Н-1", {{"FDATE", Value::Date(EncodeDate(2024, 1, 9))}});
  auto frame = NewFrame();
  const struct {
    int method;
    int64_t source;
    const char* text;
  } kCases[] = {
      {0, schet, ""},
      {1, schet, "как было"},
      {2, schet, "По счету № С-77 от 31.12.2023"},
      {2, naklad, "По накладной № Н-1 от 09.01.2024"},
  };
  for (const auto& c : kCases) {
    settings_.WriteInteger("BEHAVIOUR", "FILLDOCMETHOD", c.method);
    EXPECT_EQ(frame->FillBasisText(c.source, "как было"), c.text) << c.method;
  }
}

// For kind 40 the menu lists the price list first and then the other kinds in a fixed order. The
// kind-40 entry itself is present but disabled.
TEST_F(Fill, TheMenuOfTheInvoice) {
  using S = FillMenuEntry::Source;
  const std::vector<FillMenuEntry> expected = {
      {"Заполнить по прайс-листу", S::PriceList, 0, true},
      {"Заполнить по счету-фактуре", S::Kind, 60, true},
      {"Заполнить по накладной", S::Kind, 50, true},
      {"Заполнить по счету", S::Kind, 40, false},
      {"Заполнить по акту выполненных работ", S::Kind, 120, true},
      {"Заполнить по товарному чеку", S::Kind, 160, true},
  };
  EXPECT_EQ(FillFromMenu(kinds_, frames_, 40, false, true), expected);
  // With the Excel fill the goods kinds get its entry at the end.
  const auto with_excel = FillFromMenu(kinds_, frames_, 40, true, true);
  ASSERT_EQ(with_excel.size(), expected.size() + 1);
  EXPECT_EQ(with_excel.back().caption, "Заполнить по документу Excel");
  EXPECT_EQ(FillFromMenu(kinds_, frames_, 10, true, true).size(),
            expected.size() - 1);  // no price list, no Excel
  // Without the archive window nothing can be chosen.
  for (const FillMenuEntry& e : FillFromMenu(kinds_, frames_, 40, false, false))
    EXPECT_FALSE(e.enabled) << e.caption;
}

class FixedChooser : public IArchiveChooser {
 public:
  int64_t answer = -1;
  std::vector<std::pair<int, int64_t>> asked;
  int64_t ChooseDocument(const DocKind& kind, int64_t current, bool) override {
    asked.emplace_back(kind.type, current);
    return answer;
  }
};

// Without an archive, opening it and filling from a document both throw. Frames made after
// archive_ points at the chooser can open the archive.
TEST_F(Fill, TheArchiveIsAChooserOrUnavailable) {
  auto frame = NewFrame();
  const int64_t first = Store(*frame, "1");
  const int64_t second = Store(*frame, "2");
  EXPECT_FALSE(frame->ArchiveAvailable());
  EXPECT_THROW(frame->OpenArchive(), Exception);
  EXPECT_THROW(frame->FillFromDocument(40), Exception);
  frame->NewDocument();  // lets the second document go

  FixedChooser chooser;
  archive_ = &chooser;
  auto with_archive = NewFrame();
  with_archive->OpenDocument(second);
  chooser.answer = first;
  // The chosen document replaces the one shown. The chooser is asked with the frame's kind and the
  // UID shown at that moment.
  with_archive->OpenArchive();
  EXPECT_EQ(with_archive->CurrentUid(), first);
  EXPECT_EQ(chooser.asked, (std::vector<std::pair<int, int64_t>>{{kTestDocType, second}}));
  chooser.answer = -1;
  with_archive->OpenArchive();  // nothing chosen: the shown document is held again
  // The first document stays held by this frame, so another frame cannot open it.
  EXPECT_EQ(with_archive->RegisteredUid(), first);
  EXPECT_THROW(NewFrame()->OpenDocument(first), Exception);
}

}  // namespace
}  // namespace ks::test
