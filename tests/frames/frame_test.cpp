// The document frame's life: new documents, every kind of bound value
// stored and read back, named values, numbering against stored rows,
// opening only documents of its kind, and failures that leave everything
// as it was.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/rawform.h"
#include "documents/docbinding.h"
#include "framefixture.h"
#include "frames/numbering.h"

namespace ks::test {
namespace {

class Frame : public FrameTest {};

// The first document is saved with a firm, a hidden complex entry and a note. NewDocument must
// drop all of these, reset UID, registered UID and version to zero, take the fixed clock date and
// number the document 1.
TEST_F(Frame, ANewDocumentIsDatedTodayNumberedOneAndCarriesNothingOver) {
  auto frame = NewFrame();
  const int64_t firm = AddFirm("Ромашка");
  frame->NewDocument();
  frame->SetFirm(firm);
  frame->Complex().SetComplexStr("HIDDEN", "от прошлого документа");
  frame->SetValue("NOTE", Value("заметка"));
  frame->SaveCommand();
  ASSERT_GT(frame->CurrentUid(), 0);

  frame->NewDocument();
  EXPECT_EQ(frame->CurrentUid(), 0);
  EXPECT_EQ(frame->RegisteredUid(), 0);
  EXPECT_EQ(frame->Version(), 0);
  EXPECT_FALSE(frame->Modified());
  EXPECT_EQ(frame->Date(), std::optional<double>(EncodeDate(2024, 3, 15)));
  EXPECT_EQ(frame->Number(), "1");
  EXPECT_EQ(frame->Firm(), 0);
  EXPECT_EQ(frame->Complex().Count(), 0);
  // The previous document is no longer held.
  TCBDataSet& stored = DocRow(1000);
  EXPECT_FALSE(stored.IsLockedHere());
}

// Each kind of value the frame binds is set by name: text, dates, firm and person lookups, an
// integer, multi-line text with CR LF, a check box, a float and an EXT$ reference. Two budget
// lines are added as well.
TEST_F(Frame, EveryKindOfBoundValueIsStoredAndReadBack) {
  const int64_t firm = AddFirm("Ромашка");
  const int64_t agent = AddFirm("Агент");
  TCBDataSet& people = *data_.modules().dict.lists.ByTable("PEOPLE");
  DataFolder::AddRow(people, {{"FIRMID", Value(firm)}, {"SCNDNAME", Value("Иванов")}});
  const int64_t person = people.FieldByName("UID").AsInteger();

  auto frame = NewFrame();
  frame->NewDocument();
  const std::vector<std::pair<const char*, Value>> kValues = {
      {"STRNUM", Value("А-15/2")}, {"FDATE", Value::Date(EncodeDate(2024, 2, 1))},
      {"FIRM", Value(firm)},       {"NOTE", Value("оплата = аванс")},
      {"PAYTYPE", Value(2)},       {"BASIS", Value("строка 1\r\nстрока 2\r\n")},
      {"URGENT", Value(true)},     {"PAYDATE", Value::Date(EncodeDate(2024, 2, 5))},
      {"PRICE", Value(1234.5)},    {"PEOPLEID", Value(person)},
      {"EXT$AGENT", Value(agent)},
  };
  // SetValue returns false for a name with no bound value, so every name in the list must exist.
  for (const auto& [name, value] : kValues) ASSERT_TRUE(frame->SetValue(name, value)) << name;
  frame->BudgetLines().push_back({.glava = "182", .sum_str = 10.5, .formed = "182 1 01"});
  frame->BudgetLines().push_back({.glava = "100", .formed = "100 2"});
  ASSERT_TRUE(frame->Modified());
  frame->SaveCommand();
  const int64_t uid = frame->CurrentUid();
  EXPECT_TRUE(dialog_.asked.empty());  // a number not stored yet is saved unasked

  TCBDataSet& row = DocRow(uid);
  EXPECT_EQ(row.FieldByName("FTYPE").AsInteger(), kTestDocType);
  // The number А-15/2 is stored with INTNUM 15, the digits before the slash. A first save gives
  // FVERSION 1, and FSUM takes the PRICE value.
  EXPECT_EQ(row.FieldByName("INTNUM").AsInteger(), 15);
  EXPECT_EQ(row.FieldByName("FVERSION").AsInteger(), 1);
  EXPECT_DOUBLE_EQ(row.FieldByName("FSUM").AsFloat(), 1234.5);
  const ComplexList stored = ReadComplexList(row);
  EXPECT_EQ(stored.Raw("URGENT"), "BT");  // a check box keeps the Boolean form
  EXPECT_EQ(stored.Raw("PAYTYPE"), IntToRaw(2));
  EXPECT_EQ(stored.IndexOfName("AGENT"), -1);  // a reference lives in EXTREF
  EXPECT_EQ(ReadExtRef(*data_.modules().main.tables.ByName("cbtExtRef"), uid, "AGENT"), Value(agent));

  // The second frame only views the document, so it reads every value and budget line back while
  // the first frame still holds it.
  auto other = NewFrame();
  other->ViewDocument(uid);
  for (const auto& [name, value] : kValues) EXPECT_EQ(other->GetValue(name), value) << name;
  EXPECT_EQ(other->BudgetLines(), frame->BudgetLines());
  EXPECT_DOUBLE_EQ(other->Sum().DocFullSum(), 1234.5);
  EXPECT_FALSE(other->Modified());
}

// Names match without regard to case, and a DOCSUM. prefix reaches the sum object. An unknown
// DOCSUM member reads as null, and an unknown plain name is refused by SetValue.
TEST_F(Frame, NamedValuesReachControlsAndTheSum) {
  auto frame = NewFrame();
  frame->NewDocument();
  frame->SetValue("PRICE", Value(100.0));
  EXPECT_TRUE(frame->HasValue("docsum.UseNSP"));
  EXPECT_FALSE(frame->HasValue("DOCSUM.Nothing"));
  EXPECT_TRUE(frame->GetValue("DOCSUM.Nothing").IsNull());
  EXPECT_FALSE(frame->HasValue("NOSUCH"));
  EXPECT_FALSE(frame->SetValue("NOSUCH", Value(1)));
  EXPECT_TRUE(frame->HasValue("note"));

  // ValueIfPresent leaves the caller's value untouched when the name is unknown.
  Value kept("как было");
  EXPECT_FALSE(frame->ValueIfPresent("NOSUCH", kept));
  EXPECT_EQ(kept, Value("как было"));

  // An equal value is no change.
  frame->SetModified(false);
  // A new document is numbered 1, so writing 1 is equal to the current value.
  frame->SetValue("STRNUM", Value("1"));
  EXPECT_FALSE(frame->Modified());
  frame->SetValue("STRNUM", Value("2"));
  EXPECT_TRUE(frame->Modified());
}

// Changes made between BeginUpdate and EndUpdate do not mark the frame. The handler is called only
// when the flag flips, so the two edits report true once and the save reports false.
TEST_F(Frame, ModifiedChangesAreReportedAndUpdatesMarkNothing) {
  auto frame = NewFrame();
  std::vector<bool> reported;
  frame->OnModifiedChange = [&](bool on) { reported.push_back(on); };
  frame->NewDocument();
  frame->BeginUpdate();
  frame->SetValue("NOTE", Value("при загрузке"));
  frame->EndUpdate();
  EXPECT_FALSE(frame->Modified());
  frame->SetValue("NOTE", Value("правка"));
  frame->SetValue("NOTE", Value("еще правка"));
  frame->SaveCommand();
  EXPECT_EQ(reported, (std::vector<bool>{true, false}));
  frame->EndUpdate();  // never below zero
  EXPECT_FALSE(frame->Updating());
}

// The firm has numbers Счет 9 and Счет 3. Numbers of another firm or another kind do not count, so
// the next number is 10, and the typed prefix Счет is kept. With no firm no stored document
// matches, so counting restarts at 1 within the typed pattern: 007 keeps its width and the /24
// tail stays.
TEST_F(Frame, NextNumberFollowsTheLastOfTheKindAndOwnFirm) {
  const int64_t firm = AddFirm("Ромашка");
  const int64_t other_firm = AddFirm("Лютик");
  auto frame = NewFrame();
  Store(*frame, "Счет 9", firm);
  Store(*frame, "Счет 3", firm);
  Store(*frame, "50", other_firm);
  AddDocRow(40, "70", {{"FIRM", Value(firm)}});  // another kind

  frame->NewDocument();
  frame->SetFirm(firm);
  frame->SetNumber("Счет 00");
  frame->NextNumber();
  EXPECT_EQ(frame->Number(), "Счет 10");
  EXPECT_TRUE(frame->Modified());
  frame->SetNumber("");
  frame->NextNumber();
  EXPECT_EQ(frame->Number(), "10");
  frame->SetFirm(0);
  frame->SetNumber("А-007/24");
  frame->NextNumber();
  EXPECT_EQ(frame->Number(), "А-001/24");  // no document of the kind without a firm
}

// FindSameNumber compares the whole number without regard to letter case, so 1а finds 1А. The two
// 101-character numbers differ only in the last digit, and only the stored one is found. A
// different kind type finds nothing.
TEST_F(Frame, TheDuplicateLookupComparesTheWholeNumber) {
  auto frame = NewFrame();
  Store(*frame, "1А");
  Store(*frame, std::string(100, '7') + "1");
  TCBDataSet& doc = frame->DocumentTable();
  EXPECT_FALSE(FindSameNumber(doc, kTestDocType, 0, "1"));
  EXPECT_TRUE(FindSameNumber(doc, kTestDocType, 0, "1а"));
  EXPECT_TRUE(FindSameNumber(doc, kTestDocType, 0, std::string(100, '7') + "1"));
  EXPECT_FALSE(FindSameNumber(doc, kTestDocType, 0, std::string(100, '7') + "2"));
  EXPECT_FALSE(FindSameNumber(doc, 40, 0, "1А"));
}

// Opening a UID of another kind, or one with no row, throws. The frame keeps its document, its
// lock and its unsaved edit.
TEST_F(Frame, OnlyDocumentsOfItsKindAreOpened) {
  auto frame = NewFrame();
  const int64_t own = Store(*frame, "5");
  const int64_t foreign = AddDocRow(40, "6");
  frame->OpenDocument(own);
  frame->SetValue("NOTE", Value("правка"));
  EXPECT_THROW(frame->OpenDocument(foreign), Exception);
  EXPECT_THROW(frame->OpenDocument(999999), Exception);
  // The failed opens left the shown document, its lock and its edit.
  EXPECT_EQ(frame->CurrentUid(), own);
  EXPECT_EQ(frame->RegisteredUid(), own);
  EXPECT_EQ(frame->GetValue("NOTE"), Value("правка"));
  EXPECT_TRUE(frame->Modified());
  auto other = NewFrame();
  EXPECT_THROW(other->OpenDocument(own), Exception);  // held by the first frame
}

// A 201-character number and a note holding a character outside CP1251 both make the save throw.
// The frame keeps the edit, and the stored row keeps version 1 and number 7. RewriteExisting is
// queued in case the save asks about the stored document.
TEST_F(Frame, ValuesThatCannotBeStoredAreRefusedBeforeAnyWrite) {
  auto frame = NewFrame();
  const int64_t uid = Store(*frame, "7");
  frame->OpenDocument(uid);
  const struct {
    const char* name;
    Value value;
  } kCases[] = {
      {"STRNUM", Value(std::string(201, '9'))},
      {"NOTE", Value("смайлик \xF0\x9F\x98\x80")},
      {"STRNUM", Value("№ \xE2\x82\xAC\xE2\x84\xA2 ok")},  // € and ™ exist in CP1251: accepted below
  };
  for (int i = 0; i < 2; ++i) {
    frame->SetValue(kCases[i].name, kCases[i].value);
    dialog_.answers = {SaveAnswer::RewriteExisting};
    EXPECT_THROW(frame->SaveCommand(), Exception) << kCases[i].name;
    EXPECT_TRUE(frame->Modified());
    EXPECT_EQ(frame->GetValue(kCases[i].name), kCases[i].value);
    EXPECT_EQ(DocRow(uid).FieldByName("FVERSION").AsInteger(), 1);
    EXPECT_EQ(TrimRight(DocRow(uid).FieldByName("STRNUM").AsString()), "7");
    // Reopening the document drops the refused edit before the next case.
    frame->OpenDocument(uid);
  }
  frame->SetValue(kCases[2].name, kCases[2].value);
  frame->SaveCommand();
  EXPECT_FALSE(frame->Modified());
  EXPECT_EQ(DocCount(), 2);
}

// Class names match without regard to case along the registered chain. Kind 10 is known as a
// TfmeCostDoc but has no frame factory, so Create throws with the kind's caption in the message.
TEST_F(Frame, ClassChainsAnswerTheDeletionChecks) {
  auto frame = NewFrame();
  EXPECT_EQ(frame->ClassName(), "TfmeTestDoc");
  EXPECT_TRUE(frame->IsFrameClass("TfmeDoc"));
  EXPECT_TRUE(frame->IsFrameClass("tfmetestdoc"));
  EXPECT_FALSE(frame->IsFrameClass("TfmeCostDoc"));
  EXPECT_TRUE(frames_.IsClass(10, "TfmeCostDoc"));
  EXPECT_FALSE(frames_.HasFrame(10));
  try {
    frames_.Create(10, Context());
    FAIL() << "a kind without a frame made one";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("Платежное поручение"), std::string::npos) << e.what();
  }
}

// ApplyBySum switches the frames already open, and a frame made afterwards reads the new setting.
TEST_F(Frame, BySumReachesEveryOpenFrame) {
  auto a = NewFrame();
  auto b = NewFrame();
  EXPECT_TRUE(a->Sum().BySum());
  ApplyBySum(settings_, false);
  EXPECT_FALSE(a->Sum().BySum());
  EXPECT_FALSE(b->Sum().BySum());
  EXPECT_FALSE(NewFrame()->Sum().BySum());  // a new frame reads the setting
}

// AttachControls matches widgets to bound values by name without regard to case and fills them
// from the frame. A widget with no name can be attached alongside. ControlChanged reads the
// widget's text back into the value and marks the frame modified, and the save stores that text.
TEST_F(Frame, ViewsAttachTheirWidgetsInPlaceOfTheHolders) {
  auto frame = NewFrame();
  frame->NewDocument();
  frame->SetValue("NOTE", Value("из ядра"));
  TksEditControl widget("note");
  TksEditControl unbound;
  frame->AttachControls({&widget, &unbound});
  EXPECT_EQ(widget.text, "из ядра");
  widget.text = "введено в окне";
  frame->ControlChanged("NOTE");
  EXPECT_TRUE(frame->Modified());
  EXPECT_EQ(frame->GetValue("NOTE"), Value("введено в окне"));
  frame->SaveCommand();
  auto other = NewFrame();
  other->ViewDocument(frame->CurrentUid());
  EXPECT_EQ(other->GetValue("NOTE"), Value("введено в окне"));
}

}  // namespace
}  // namespace ks::test
