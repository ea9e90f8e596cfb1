// The advance report: the item dialog's arithmetic and presets, the grid's
// rules, the rate change, the items stored in list order, FSUM and the
// print groups in kopecks, and items refused before anything is written.
#include <gtest/gtest.h>

#include <sstream>
#include "base/errors.h"
#include "base/keytext.h"
#include "dictionaries/rangescope.h"

#include "payments/advpay.h"
#include "payments/advpayitems.h"
#include "paymentsfixture.h"
#include "printing/report/reportvariables.h"

namespace ks::test {
namespace {

class AdvPay : public PaymentsTest {
 protected:
  std::unique_ptr<TfmeAdvPay> Report() { return Make<TfmeAdvPay>(kAdvPayType); }
  int AddCurrency(const char* name, double rate) {
    TCBDataSet& currencies = *data_.modules().dict.lists.ByTable("CURREXCH");
    DataFolder::AddRow(currencies, {{"FNAME", Value(name)}, {"RATE", Value(rate)}});
    return static_cast<int>(currencies.FieldByName("UID").AsInteger());
  }
  AdvPayItem Item(const char* name, double roubles, const char* debit = "20") {
    AdvPayItem item;
    item.name = name;
    item.claimed_roubles = item.accepted_roubles = roubles;
    item.debit = debit;
    item.credit = "71.1";
    return item;
  }
  // The stored items of a report: (ORDERA, FDESC) in tag order.
  std::vector<std::pair<int64_t, std::string>> Stored(int64_t uid) {
    TCBDataSet& table = *data_.modules().main.tables.ByName("cbtAdvPay");
    std::vector<std::pair<int64_t, std::string>> rows;
    RangeScope scope(table, "IDOC", Str(static_cast<double>(uid), 10));
    for (table.First(); !table.Eof(); table.Next())
      rows.emplace_back(table.FieldByName("ORDERA").AsInteger(),
                        TrimRight(table.FieldByName("FDESC").AsString()));
    return rows;
  }
};

TEST_F(AdvPay, TheDialogTurnsACurrencyAmountIntoRoublesAtTheRateAndPicksTheCurrencyCredit) {
  const int usd = AddCurrency("USD", 30);
  auto report = Report();
  report->ChooseCurrency(usd);
  report->ChangeRate(30.5);
  AdvPayItemEditor editor = report->Editor(report->NewItem());
  EXPECT_EQ(editor.Item().debit, "20");
  EXPECT_EQ(editor.Item().credit, "71.1");
  editor.ClaimedCurrencyChanged(10);
  EXPECT_DOUBLE_EQ(editor.Item().claimed_roubles, 305.00);
  EXPECT_DOUBLE_EQ(editor.Item().accepted_roubles, 305.00);
  EXPECT_DOUBLE_EQ(editor.Item().accepted_currency, 10);
  EXPECT_EQ(editor.Item().credit, "71.2");

  editor.AcceptedCurrencyChanged(0);
  editor.ClaimedCurrencyChanged(0);
  EXPECT_EQ(editor.Item().credit, "71.1");
  editor.ClaimedRoublesChanged(99.99);
  EXPECT_DOUBLE_EQ(editor.Item().accepted_roubles, 99.99);
  editor.AcceptedCurrencyChanged(3.333);
  EXPECT_DOUBLE_EQ(editor.Item().accepted_roubles, 101.66);  // RoundMoney(3.333 × 30.5)
}

TEST_F(AdvPay, EditedAccountsBecomeThePresetsOfTheNextItem) {
  auto report = Report();
  AdvPayItemEditor first = report->Editor(report->NewItem());
  first.DebitEdited("26");
  first.CreditEdited("71.5");
  EXPECT_EQ(report->NewItem().debit, "26");
  EXPECT_EQ(report->NewItem().credit, "71.5");
  AdvPayItemEditor currency = report->Editor(report->NewItem());
  currency.ClaimedCurrencyChanged(1);
  currency.CreditEdited("52");  // a currency item's credit is the currency default
  EXPECT_EQ(report->NewItem().credit, "71.5");
  currency.ClaimedCurrencyChanged(2);
  EXPECT_EQ(currency.Item().credit, "52");
}

TEST_F(AdvPay, TheGridKeepsTheAcceptedAmountsInStepWithTheClaimedOnes) {
  const int usd = AddCurrency("USD", 30);
  auto report = Report();
  report->ChooseCurrency(usd);
  report->ChangeRate(2);
  report->AppendItem(Item("а", 0));
  struct Step {
    AdvPayAmount amount;
    double value;
    AdvPayItem expected;  // only the four amounts count
  };
  const Step kSteps[] = {
      {AdvPayAmount::ClaimedRoubles, 10, {{}, "", "", 10, 0, 10, 0}},
      {AdvPayAmount::AcceptedRoubles, 8, {{}, "", "", 10, 0, 8, 0}},
      {AdvPayAmount::ClaimedCurrency, 7, {{}, "", "", 14, 7, 14, 7}},
      {AdvPayAmount::AcceptedCurrency, 5, {{}, "", "", 14, 7, 10, 5}},
      {AdvPayAmount::AcceptedCurrency, 0, {{}, "", "", 14, 7, 10, 0}},
      {AdvPayAmount::ClaimedCurrency, 0, {{}, "", "", 14, 0, 10, 0}},
  };
  for (const Step& s : kSteps) {
    report->GridEdited(0, s.amount, s.value);
    const AdvPayItem& item = report->Items()[0];
    EXPECT_EQ(item.claimed_roubles, s.expected.claimed_roubles) << s.value;
    EXPECT_EQ(item.claimed_currency, s.expected.claimed_currency) << s.value;
    EXPECT_EQ(item.accepted_roubles, s.expected.accepted_roubles) << s.value;
    EXPECT_EQ(item.accepted_currency, s.expected.accepted_currency) << s.value;
  }
}

TEST_F(AdvPay, ARateChangeRecomputesTheCurrencyAdvancesAndItems) {
  const int usd = AddCurrency("USD", 30);
  auto report = Report();
  report->ChooseCurrency(usd);
  report->SetValue("GIVE_F1", Value(100.0));
  EXPECT_DOUBLE_EQ(report->GetValue("GIVE_C1").AsFloat(), 3000.0);
  AdvPayItem item = Item("отель", 0);
  item.claimed_currency = item.accepted_currency = 4;
  report->AppendItem(item);
  report->AppendItem(Item("такси", 50));
  report->ChangeRate(31.25);
  EXPECT_DOUBLE_EQ(report->GetValue("GIVE_C1").AsFloat(), 3125.0);
  EXPECT_EQ(report->GetValue("GIVE_C2").AsFloat(), 0.0);
  EXPECT_DOUBLE_EQ(report->Items()[0].claimed_roubles, 125.0);
  EXPECT_DOUBLE_EQ(report->Items()[0].accepted_roubles, 125.0);
  EXPECT_DOUBLE_EQ(report->Items()[1].accepted_roubles, 50.0);
}

TEST_F(AdvPay, FsumAndTheGroupsAddTheAcceptedRoublesInKopecks) {
  auto report = Report();
  report->AppendItem(Item("билет", 100.00, "20"));
  report->AppendItem(Item("гостиница", 250.50, "26"));
  report->AppendItem(Item("суточные", 0.1, "20"));
  report->AppendItem(Item("такси", 0.2, "20"));
  AdvPayItem currency = Item("виза", 10, "44");
  currency.accepted_currency = 1;
  currency.credit = "71.2";
  report->AppendItem(currency);
  EXPECT_DOUBLE_EQ(report->AcceptedTotal(), 360.80);
  const AdvPayGroups g = report->Groups();
  EXPECT_EQ(g.debit, (std::vector<AccountSum>{{"20", 100.30}, {"26", 250.50}, {"44", 10}}));
  EXPECT_EQ(g.credit, (std::vector<AccountSum>{{"71.1", 350.80}, {"71.2", 10}}));
  EXPECT_DOUBLE_EQ(g.rouble_items, 350.80);
  EXPECT_DOUBLE_EQ(g.currency_items, 10);

  report->DeleteItem(4);
  report->DeleteItem(3);
  report->DeleteItem(2);
  report->SaveCommand();
  EXPECT_DOUBLE_EQ(DocRow(report->CurrentUid()).FieldByName("FSUM").AsFloat(), 350.50);
  report::ReportVariables vars;
  report->PrepareReport(vars);
  EXPECT_DOUBLE_EQ(vars.Get("FSUM").AsFloat(), 350.50);
  EXPECT_EQ(vars.Get("RECORDCOUNT").AsInt(), 2);
  EXPECT_DOUBLE_EQ(vars.Get("NSUM").AsFloat(), 350.50);
  report->SetCurrentItem(1);
  report->PrepareReport(vars);
  EXPECT_EQ(vars.Get("MASTER.FDESC").AsString(), "гостиница");
  EXPECT_EQ(vars.Get("MASTER.ORDERA").AsInt(), 1);
  EXPECT_EQ(vars.Get("GRPD.FINV").AsString(), "20");
  EXPECT_DOUBLE_EQ(vars.Get("GRPC.FSUM").AsFloat(), 350.50);
}

TEST_F(AdvPay, ItemsAreStoredInListOrderWithOrderaRenumberedAndReadBack) {
  auto report = Report();
  report->SetDate(EncodeDate(2024, 3, 15));
  for (const char* name : {"первый", "второй", "третий"}) report->AppendItem(Item(name, 1));
  report->SaveCommand();
  const int64_t uid = report->CurrentUid();
  EXPECT_EQ(Stored(uid).size(), 3u);
  report->DeleteItem(0);
  EXPECT_TRUE(report->Modified());
  dialog_.answers.push_back(SaveAnswer::RewriteExisting);
  report->SaveCommand();
  EXPECT_EQ(Stored(uid), (std::vector<std::pair<int64_t, std::string>>{{0, "второй"}, {1, "третий"}}));

  report->ReleaseLock();
  auto reread = Report();
  reread->OpenDocument(uid);
  ASSERT_EQ(reread->Items().size(), 2u);
  EXPECT_EQ(reread->Items()[0].name, "второй");
  EXPECT_EQ(reread->Items()[1], report->Items()[1]);
}

TEST_F(AdvPay, AnItemDatedAfterTheReportIsSavedAndThenWarnedAbout) {
  auto report = Report();
  report->SetDate(EncodeDate(2024, 3, 1));
  AdvPayItem late = Item("поздний", 5);
  late.date = EncodeDate(2024, 3, 2);
  report->AppendItem(late);
  report->SaveCommand();
  EXPECT_GT(report->CurrentUid(), 0);
  EXPECT_EQ(Stored(report->CurrentUid()).size(), 1u);
  ASSERT_EQ(ui_.shown.size(), 1u);
  EXPECT_EQ(ui_.shown[0].text, kItemsAfterReport);
  EXPECT_EQ(ui_.shown[0].kind, MessageKind::Warning);
}

TEST_F(AdvPay, ABadItemIsRefusedBeforeTheReportOrItsStoredItemsChange) {
  auto report = Report();
  report->AppendItem(Item("хранится", 1));
  report->SaveCommand();
  const int64_t uid = report->CurrentUid();
  const auto before = Stored(uid);
  struct Case {
    const char* name;
    std::function<void(AdvPayItem&)> spoil;
  };
  const Case kCases[] = {
      {"a name of 201 characters", [](AdvPayItem& i) { i.name = std::string(201, 'x'); }},
      {"a number of 51 characters", [](AdvPayItem& i) { i.number = std::string(51, '1'); }},
      {"an account of 51 characters", [](AdvPayItem& i) { i.debit = std::string(51, '2'); }},
      {"a character CP1251 lacks", [](AdvPayItem& i) { i.name = "чек ☃"; }},
      {"a date out of range", [](AdvPayItem& i) { i.date = 3e6; }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AdvPayItem bad = Item("новый", 2);
    c.spoil(bad);
    report->AppendItem(bad);
    EXPECT_THROW(report->SaveDocument(false), Exception);
    EXPECT_EQ(Stored(uid), before);
    EXPECT_DOUBLE_EQ(DocRow(uid).FieldByName("FSUM").AsFloat(), 1.0);
    report->DeleteItem(report->Items().size() - 1);
  }
}

TEST_F(AdvPay, TheAccountablePersonIsOneOfTheOwnFirmsPeople) {
  const int64_t firm = AddFirm("Мы", true);
  const int64_t other = AddFirm("Они");
  const int64_t ivanov = AddPerson(firm, "Иванов");
  const int64_t petrov = AddPerson(other, "Петров");
  auto report = Report();
  EXPECT_FALSE(report->PersonEnabled());
  report->SetFirm(firm);
  EXPECT_TRUE(report->PersonEnabled());
  report->SetValue("PEOPLEID", Value(petrov));
  EXPECT_THROW(report->SaveCommand(), Exception);
  EXPECT_EQ(report->CurrentUid(), 0);
  report->SetValue("PEOPLEID", Value(ivanov));
  report->SetFirm(other);
  EXPECT_EQ(report->GetValue("PEOPLEID"), Value());
}

TEST_F(AdvPay, AnItemsFileIsTypedIntoTheDialogLineByLine) {
  const int usd = AddCurrency("USD", 30);
  auto report = Report();
  report->ChooseCurrency(usd);
  report->ChangeRate(30.5);
  std::istringstream file(
      "FDATE\tFSTRNUM\tFDESC\tFSUMV_N\tFSUMV_C\tFDINV\r\n"
      "01.03.2024\t15\tБилет\t1200,50\t\t26\r\n"
      "\t\tГостиница\t\t10\t\n"
      "02.03.2024\t\tТакси\t300.00\t\t\n");
  const std::vector<AdvPayItem> items = ReadAdvPayItems(file, *report);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].date, std::optional<double>(EncodeDate(2024, 3, 1)));
  EXPECT_EQ(items[0].number, "15");
  EXPECT_DOUBLE_EQ(items[0].accepted_roubles, 1200.50);
  EXPECT_EQ(items[0].debit, "26");
  EXPECT_EQ(items[0].credit, "71.1");
  EXPECT_DOUBLE_EQ(items[1].claimed_roubles, 305.00);
  EXPECT_DOUBLE_EQ(items[1].accepted_roubles, 305.00);
  EXPECT_EQ(items[1].credit, "71.2");
  EXPECT_EQ(items[1].debit, "26");  // carried from the line before
  EXPECT_EQ(items[2].date, std::optional<double>(EncodeDate(2024, 3, 2)));
  EXPECT_DOUBLE_EQ(items[2].accepted_roubles, 300.00);
}

TEST_F(AdvPay, ABadItemsFileIsRefusedNamingTheLine) {
  auto report = Report();
  const std::pair<const char*, const char*> kFiles[] = {
      {"", "пуст"},
      {"FDESC\tFDOC\n", "неизвестное поле «FDOC»"},
      {"FDESC\tFSUMV_N\nБилет\tмного\n", "строка 2: ожидалась сумма"},
      {"FDATE\n31.02.2024\n", "строка 2: ожидалась дата"},
      {"FDESC\tFSUMV_N\nа\t1\nб\n", "строка 3: полей 1 вместо 2"},
  };
  for (const auto& [text, message] : kFiles) {
    std::istringstream file(text);
    try {
      ReadAdvPayItems(file, *report);
      ADD_FAILURE() << text;
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace ks::test
