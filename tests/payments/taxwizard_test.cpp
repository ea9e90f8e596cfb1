// The tax wizard's pages over a data folder of the test's own: the values
// they build (the older rules and today's, with the single tax payment),
// branching, the remembered state, and the code dictionaries' commands.
#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/date.h"
#include "base/errors.h"
#include "base/settings.h"
#include "payments/taxwizard.h"
#include "support/data/datafolder.h"

namespace ks {
namespace {

using test::DataFolder;

class TaxWizardTest : public ::testing::Test {
 protected:
  // Builds the tax wizard over the chosen rules, the fixture's settings and the two code tables,
  // then starts a wizard at its first page that writes its answers into params_; each call starts
  // over with fresh objects.
  void Run(PayRuleSet rules) {
    tax_ = std::make_unique<TksTaxWizard>(
        TaxWizardContext{rules, &settings_, Codes("CLASCODE"), Codes("OKATCODE")});
    wizard_ = std::make_unique<TksWizard>(tax_->FirstPage(), params_);
    wizard_->Start();
  }
  // Looks up a dictionary list of the test's data folder by its table name.
  TCBDataSet* Codes(const char* table) { return data_.modules().dict.lists.ByTable(table); }
  // Adds a row with the code in FNAME and the note in FNOTE, then returns the UID of the row the
  // dataset is on after the add.
  int64_t AddCode(const char* table, const std::string& code, const std::string& note = {}) {
    TCBDataSet& ds = *Codes(table);
    DataFolder::AddRow(ds, {{"FNAME", Value(code)}, {"FNOTE", Value(note)}});
    return ds.FieldByName("UID").AsInteger();
  }
  template <class Page>
  Page& At() {
    // A wrong page type makes the cast give null, and the expectation then reports the class of
    // the page actually shown.
    auto* page = dynamic_cast<Page*>(&wizard_->CurrentPage());
    EXPECT_TRUE(page) << wizard_->CurrentClass().name;
    return *page;
  }
  // Compares page classes by identity, not by name.
  bool On(TaxPageId id) { return &wizard_->CurrentClass() == &tax_->Page(id); }
  std::string Result(const char* name) { return params_.Get(name).AsString(); }
  // The older rules from the code page to the basis page.
  void ToBase(int base) {
    wizard_->Next();  // code
    wizard_->Next();  // OKATO
    // Indexes into the base list; the tests use 1 for ТП, 2 for ЗД, 3 for ТР, 9 for АП and 10 for
    // АР.
    At<TwzrPayBase>().SetIndex(base);
  }

  DataFolder data_;
  SettingsImage settings_;
  FixedClock clock_{static_cast<double>(EncodeDate(2026, 3, 15))};
  ScopedClock scoped_clock_{clock_};
  TksVarList params_;
  // Declared after params_ and before wizard_, so wizard_ is destroyed first, then tax_, then the
  // parameter list they write into.
  std::unique_ptr<TksTaxWizard> tax_;
  std::unique_ptr<TksWizard> wizard_;
};

TEST_F(TaxWizardTest, OlderRulesCurrentYearPaymentByMonth) {
  const int64_t kbk = AddCode("CLASCODE", "18210102010011000110", "НДФЛ");
  AddCode("OKATCODE", "45286590000");
  Run(PayRuleSet::Y2008);
  auto& code = At<TwzrPayCode>();
  EXPECT_EQ(code.Caption(), "Код бюджетной классификации :");
  // Selects by the row's UID, and the page's note then follows that row.
  code.Select(kbk);
  EXPECT_EQ(code.Note(), "НДФЛ");
  // The preview shows this page's field and "0" for the later ones.
  EXPECT_EQ(code.Preview(), (TaxValues{{"ClassCode", "18210102010011000110"},
                                       {"OKATCode", "0"},
                                       {"Base", "0"},
                                       {"Period", "0"},
                                       {"Num", "0"},
                                       {"DocDate", "0"},
                                       {"PayKind", "0"}}));
  ToBase(1);  // ТП
  wizard_->Next();
  auto& period = At<TwzrPayPeriod>();
  period.SetPhase(3);  // МС
  // The number index counts from 0, so index 1 under МС is month 02.
  period.SetNumberIndex(1);
  period.SetYearText("2003");
  wizard_->Next();
  // Under ТП the number page is disabled and holds 0.
  EXPECT_FALSE(At<TwzrPayNum>().Enabled());
  EXPECT_EQ(At<TwzrPayNum>().Text(), "0");
  wizard_->Next();
  At<TwzrPayDocDate>().SetDate(EncodeDate(2003, 3, 5));
  wizard_->Next();
  // Index 1 of the pay kinds is НС; this is the last page, so Next reads "Готово".
  At<TwzrPayPayKind>().SetIndex(1);
  EXPECT_EQ(wizard_->NextCaption(), "Готово");
  wizard_->Next();
  ASSERT_TRUE(wizard_->IsFinished());
  EXPECT_EQ(Result("ClassCode"), "18210102010011000110");
  EXPECT_EQ(Result("OKATCode"), "45286590000");
  EXPECT_EQ(Result("Base"), "ТП");
  EXPECT_EQ(Result("Period"), "МС.02.2003");
  EXPECT_EQ(Result("Num"), "0");
  EXPECT_EQ(Result("DocDate"), "05.03.2003");
  EXPECT_EQ(Result("PayKind"), "НС");
  // The older rules write no State parameter.
  EXPECT_FALSE(params_.Has("State"));
}

TEST_F(TaxWizardTest, BasisChoosesThePeriodPage) {
  struct Case {
    int base;
    TaxPageId page;
    std::string period;
  } cases[] = {
      {0, TaxPageId::Period, "Д2.03.2026"},  // remembered phase 1, current month and year
      {2, TaxPageId::Period, "Д2.03.2026"},  // ЗД
      {3, TaxPageId::Date, "05.09.2003"},    // ТР
      {9, TaxPageId::Num, "0"},              // АП skips the period page
      {10, TaxPageId::Num, "0"},             // АР
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    // The settings are cleared for each case, so nothing remembered in one case leaks into the
    // next; the date written after the clear is the one the ТР branch offers.
    settings_.Clear();
    settings_.WriteDate("PAYWIZARD", "DefPayDate", EncodeDate(2003, 9, 5));
    Run(PayRuleSet::Y2008);
    ToBase(c.base);
    wizard_->Next();
    EXPECT_TRUE(On(c.page)) << wizard_->CurrentClass().name;
    while (!wizard_->IsFinished()) wizard_->Next();
    EXPECT_EQ(Result("Period"), c.period);
  }
  // АП also forgets the remembered period date.
  EXPECT_EQ(settings_.ReadDate("PAYWIZARD", "DefPayDate", -1), 0);
}

TEST_F(TaxWizardTest, BackFromNumberToBasisTakesTheOtherBranch) {
  Run(PayRuleSet::Y2008);
  ToBase(1);  // ТП
  wizard_->Next();
  // Keeps the period page object so that it can be compared once the ТП branch is taken again.
  TfmeWizardPage* period = &wizard_->CurrentPage();
  wizard_->Next();
  ASSERT_TRUE(On(TaxPageId::Num));
  // Two steps back lead from the number page over the period page to the basis page.
  wizard_->Back();
  wizard_->Back();
  ASSERT_TRUE(On(TaxPageId::Base));
  At<TwzrPayBase>().SetIndex(3);  // ТР
  wizard_->Next();
  EXPECT_TRUE(On(TaxPageId::Date));
  EXPECT_TRUE(At<TwzrPayDate>().Enabled());
  wizard_->Back();
  At<TwzrPayBase>().SetIndex(1);
  wizard_->Next();
  // Going back to ТП shows the very same period page object again.
  EXPECT_EQ(&wizard_->CurrentPage(), period);  // kept for the later return
}

TEST_F(TaxWizardTest, YearThatIsNoNumberIsRefused) {
  Run(PayRuleSet::Y2008);
  ToBase(1);
  wizard_->Next();
  auto& period = At<TwzrPayPeriod>();
  // The year list starts at 2000 and ends one year after the clock's year.
  EXPECT_EQ(period.Years().front(), "2000");
  EXPECT_EQ(period.Years().back(), "2027");  // reaches next year
  // A good year is entered first so that its remembered value, 2003, is known before the refused
  // entries.
  period.SetYearText("2003");
  for (const char* bad : {"20o3", "", "0", "12345", "-1"}) {
    SCOPED_TRACE(bad);
    period.SetYearText(bad);
    try {
      wizard_->Next();
      FAIL() << "left the page";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Неверно указан год");
    }
    EXPECT_TRUE(On(TaxPageId::Period));
    // A refused year leaves the remembered year unchanged.
    EXPECT_EQ(settings_.ReadInteger("PAYWIZARD", "DefPayPeriodYear", 0), 2003);
  }
  period.SetYearText("2031");  // any typed year
  wizard_->Next();
  // Index 3 of the preview is Period; a year outside the list is accepted, and the month comes
  // from the clock.
  EXPECT_EQ(At<TwzrPayNum>().Preview()[3].second, "Д2.03.2031");
}

TEST_F(TaxWizardTest, NumberListFollowsThePeriodCode) {
  Run(PayRuleSet::Y2008);
  ToBase(1);
  wizard_->Next();
  auto& period = At<TwzrPayPeriod>();
  struct Case {
    int phase;
    std::vector<std::string> numbers;
    std::string shown;  // the chosen number after the change from МС 03
  } cases[] = {
      {4, {"01", "02", "03", "04"}, "03"},
      {5, {"01", "02"}, "01"},
      {6, {"00"}, "00"},
      {3, {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"}, "03"},
      {0, {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"}, "03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    // Each case starts from МС with index 2, month 03, and then switches codes: the index is kept
    // when it fits the new list, as with the four quarters giving "03", and otherwise falls back
    // to the first entry, as with the two half-years giving "01".
    period.SetPhase(3);
    period.SetNumberIndex(2);
    period.SetPhase(c.phase);
    EXPECT_EQ(period.Numbers(), c.numbers);
    // at() throws if the kept index lies outside the new list.
    EXPECT_EQ(period.Numbers().at(static_cast<size_t>(period.NumberIndex())), c.shown);
  }
}

TEST_F(TaxWizardTest, StateIsRememberedAsItChangesAndRestored) {
  const int64_t first = AddCode("CLASCODE", "10000000000000000001");
  const int64_t second = AddCode("CLASCODE", "20000000000000000002");
  Run(PayRuleSet::Y2008);
  At<TwzrPayCode>().Select(second);
  wizard_->Next();
  wizard_->Next();
  // The class code and the basis are remembered at the moment they change, without the wizard
  // being finished.
  At<TwzrPayBase>().SetIndex(4);
  // Cancelled here: the choices made so far stay.
  EXPECT_EQ(settings_.ReadInteger("PAYWIZARD", "DefPayClassCode", 0), second);
  EXPECT_EQ(settings_.ReadInteger("PAYWIZARD", "DefPayBase", 0), 4);
  // A fresh run selects the remembered code again.
  Run(PayRuleSet::Y2008);
  EXPECT_EQ(At<TwzrPayCode>().Selected(), second);
  // A remembered code that is gone: the row the table stands on.
  settings_.WriteInteger("PAYWIZARD", "DefPayClassCode", 999);
  // The table is moved to its first row, so the fallback picks the first code.
  Codes("CLASCODE")->First();
  Run(PayRuleSet::Y2008);
  EXPECT_EQ(At<TwzrPayCode>().Selected(), first);
}

TEST_F(TaxWizardTest, NoCodesGiveZero) {
  Run(PayRuleSet::Y2008);
  // With empty tables nothing is selected, and the results carry "0" for both codes.
  EXPECT_EQ(At<TwzrPayCode>().Selected(), 0);
  while (!wizard_->IsFinished()) wizard_->Next();
  EXPECT_EQ(Result("ClassCode"), "0");
  EXPECT_EQ(Result("OKATCode"), "0");
}

TEST_F(TaxWizardTest, CodesAreAddedEditedAndDeletedFromThePage) {
  Run(PayRuleSet::Y2008);
  auto& page = At<TwzrPayCode>();
  EXPECT_EQ(page.AddCaption(), "Ввод кода классификации");
  EXPECT_EQ(page.EditCaption(), "Изменение кода классификации");
  // The new row is selected at once; the code and the note go to the table backing the page.
  const int64_t uid = page.Add(" 18210102010011000110 ", "НДФЛ");
  EXPECT_EQ(page.Selected(), uid);
  page.Edit(uid, "18210102010011000111", "НДФЛ, пени");
  ASSERT_EQ(page.Rows().size(), 1u);
  EXPECT_EQ(page.Rows()[0].code, "18210102010011000111");
  EXPECT_EQ(page.Note(), "НДФЛ, пени");
  try {
    page.Add("  ", "");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Не указан код");
  }
  // A code of 101 characters is refused, and the row keeps its earlier code.
  EXPECT_THROW(page.Edit(uid, std::string(101, '1'), ""), Exception);
  EXPECT_EQ(page.Rows()[0].code, "18210102010011000111");  // nothing lost
  // Deleting the selected row returns true and leaves nothing selected.
  EXPECT_TRUE(page.Delete(uid));
  EXPECT_TRUE(page.Rows().empty());
  EXPECT_EQ(page.Selected(), 0);
  // The next page is the same page class over the OKATO table, with its own captions.
  wizard_->Next();
  EXPECT_EQ(At<TwzrPayCode>().AddCaption(), "Ввод кода ОКАТО");
  EXPECT_EQ(At<TwzrPayCode>().Caption(), "Код ОКАТО :");
}

TEST_F(TaxWizardTest, TodaySingleTaxPaymentIsTheFirstChoice) {
  Run(PayRuleSet::Y2026);
  auto& kind = At<TwzrPayKind>();
  EXPECT_EQ(kind.Caption(), "Единый налоговый платеж");
  // Under today's rules the first page offers the single tax payment, which is chosen by default
  // and ends the wizard at once.
  EXPECT_TRUE(kind.Enp());
  EXPECT_EQ(wizard_->NextCaption(), "Готово");
  wizard_->Next();
  ASSERT_TRUE(wizard_->IsFinished());
  // The single payment sets every field to its fixed value, the state to 01, PayKind to an empty
  // string rather than "0", and adds the payee details.
  const std::pair<const char*, const char*> expected[] = {
      {"ClassCode", "18201061201010000510"},
      {"OKATCode", "0"},
      {"Base", "0"},
      {"Period", "0"},
      {"Num", "0"},
      {"DocDate", "0"},
      {"PayKind", ""},
      {"State", "01"},
      {"PayCode", "0"},
      {"PayeeName", "Казначейство России (ФНС России)"},
      {"PayeeINN", "7727406020"},
      {"PayeeKPP", "770801001"},
      {"PayeeBIK", "017003983"},
      {"PayeeAccount", "03100643000000018500"},
      {"PayeeCorrAccount", "40102810445370000059"},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(Result(name), value) << name;
}

TEST_F(TaxWizardTest, TodayOtherBudgetPayment) {
  const int64_t oktmo = AddCode("OKATCODE", "45382000");
  Run(PayRuleSet::Y2026);
  // Turning the single payment off adds the later pages, so Next reads "Далее >".
  At<TwzrPayKind>().SetEnp(false);
  EXPECT_EQ(wizard_->NextCaption(), "Далее >");
  wizard_->Next();
  auto& status = At<TwzrPayStatus>();
  EXPECT_EQ(status.Items().size(), 3u);
  status.SetIndex(1);  // 02
  status.SetUin("123");
  // A UIN of 3 characters is refused when leaving the status page.
  try {
    wizard_->Next();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Код (УИН) должен содержать 20 или 25 знаков либо 0");
  }
  status.SetUin("18210102010011000110");
  // The first step leaves the status page for the class code page, and the second goes on to the
  // OKTMO page.
  wizard_->Next();
  wizard_->Next();
  EXPECT_EQ(At<TwzrPayCode>().Caption(), "Код ОКТМО :");
  EXPECT_EQ(At<TwzrPayCode>().AddCaption(), "Ввод кода ОКТМО");
  At<TwzrPayCode>().Select(oktmo);
  wizard_->Next();
  auto& base = At<TwzrPayBase>();
  // Today's basis list has 4 entries and the period codes start with МС, so index 1 is КВ.
  EXPECT_EQ(base.Items().size(), 4u);
  base.SetIndex(1);  // ТП
  wizard_->Next();
  auto& period = At<TwzrPayPeriod>();
  EXPECT_EQ(period.Phases().front(), "МС (месячные платежи)");
  period.SetPhase(1);  // КВ
  period.SetNumberIndex(0);
  // From the period page through the number page to the document date page, which is the last page
  // because there is no page for field 110.
  wizard_->Next();
  wizard_->Next();
  ASSERT_TRUE(On(TaxPageId::DocDate));
  EXPECT_EQ(wizard_->NextCaption(), "Готово");  // field 110 has no page
  wizard_->Next();
  ASSERT_TRUE(wizard_->IsFinished());
  EXPECT_EQ(Result("OKATCode"), "45382000");
  EXPECT_EQ(Result("Base"), "ТП");
  EXPECT_EQ(Result("Period"), "КВ.01.2026");
  EXPECT_EQ(Result("Num"), "0");
  // The document date defaults to the clock's date.
  EXPECT_EQ(Result("DocDate"), "15.03.2026");
  EXPECT_EQ(Result("PayKind"), "");
  EXPECT_EQ(Result("State"), "02");
  EXPECT_EQ(Result("PayCode"), "18210102010011000110");
  // Outside the single payment no payee details are written.
  EXPECT_FALSE(params_.Has("PayeeINN"));
}

TEST_F(TaxWizardTest, IndexesRememberedUnderOlderRulesFitTodaysLists) {
  // These indexes were valid under the older lists but lie beyond today's, so the base and phase
  // fall back to 0 and the pay kind to an empty string.
  settings_.WriteInteger("PAYWIZARD", "DefPayBase", 10);
  settings_.WriteInteger("PAYWIZARD", "DefPayPeriodPhase", 6);
  settings_.WriteInteger("PAYWIZARD", "DefPayPayKind", 9);
  Run(PayRuleSet::Y2026);
  At<TwzrPayKind>().SetEnp(false);
  const TaxValues preview = At<TwzrPayKind>().Preview();
  EXPECT_EQ(TaxValue(preview, "PayKind"), "");
  EXPECT_EQ(tax_->State().base, 0);
  EXPECT_EQ(tax_->State().phase, 0);
}

}  // namespace
}  // namespace ks
