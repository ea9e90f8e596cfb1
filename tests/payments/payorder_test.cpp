// The payment order and request frames: new documents by rule set, the VAT
// sentence and the words, the firm displays, the budget-lines question at
// save, a saved order reopened whole, a resave changing only what changed,
// an older order under today's setting, the length hints, the wizard and
// lines-window hooks, the report variables and the findings.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/keytext.h"
#include "dictionaries/controlkeys.h"
#include "documents/docbinding.h"
#include "payments/paycode.h"
#include "payments/payorder.h"
#include "payments/payreq.h"
#include "payments/paysum.h"
#include "paymentsfixture.h"
#include "printing/report/reportvariables.h"

namespace ks::test {
namespace {

// An account that passes the key rule for the BIK, made by trying the key digit.
std::string KeyedAccount(const std::string& bik, std::string account) {
  // Checks the payment order and payment request frames end to end. Each test makes a frame
  // through PaymentsTest::Make, sets values and saves with SaveCommand, while ui_ and dialog_
  // supply the answers to any question. A saved document is reopened by UID in a fresh frame, and
  // only after the first frame has been reset. Saving an already stored document asks how to save,
  // so each resave first queues SaveAnswer::RewriteExisting. Firms come from AddBankFirm, whose
  // accounts KeyedAccount makes valid for their BIK by trying each digit at index 8. Budget lines
  // come from Line, and StoredComplex reads back the stored complex list one entry per element.
  for (char k = '0'; k <= '9'; ++k) {
    account[8] = k;
    if (CheckAccount(bik, account, AccountKind::Settlement) == AccountCheck::Valid) return account;
  }
  // When no digit passes, the account is returned with 9 at index 8.
  return account;
}

class PayOrder : public PaymentsTest {
 protected:
  // All firms share the same bank, BIK, correspondent account and keyed settlement account. Only
  // the name, INN, KPP, own-firm flag and the two optional treasury values differ.
  int64_t AddBankFirm(const std::string& name, const std::string& inn, const std::string& kpp, bool self,
                      const std::string& ofkdep = "", const std::string& ofkcode = "") {
    TCBDataSet& firms = *data_.modules().dict.lists.ByTable("FIRM");
    DataFolder::AddRow(firms, {{"SHRTNAME", Value(name)},
                               {"FULLNAME", Value("ООО \"" + name + "\"")},
                               {"FSELF", Value(self)},
                               {"INN", Value(inn)},
                               {"KPP", Value(kpp)},
                               {"BANK", Value("ПАО Банк")},
                               {"RASDEP", Value(KeyedAccount("044525225", "40702810000000000001"))},
                               {"BIK", Value(std::string("044525225"))},
                               {"CORDEP", Value(std::string("30101810400000000225"))},
                               {"OFKDEP", Value(ofkdep)},
                               {"OFKCODE", Value(ofkcode)}});
    return firms.FieldByName("UID").AsInteger();
  }
  // RAZDEL is fixed; only the chapter, the sum and the text vary.
  static BudgetLine Line(const std::string& glava, double sum, const std::string& formed) {
    BudgetLine l;
    l.glava = glava;
    l.razdel = "0709";
    l.sum_str = sum;
    l.formed = formed;
    return l;
  }
  std::vector<std::string> StoredComplex(int64_t uid) { return ReadComplexList(DocRow(uid)).Lines(); }
  std::string Text(TfmeDoc& d, const char* name) { return TextTaken(d.GetValue(name)); }
};

TEST_F(PayOrder, ANewDocumentStartsWithTheDefaultsOfTheRuleSetInTheSetting) {
  struct Case {
    const char* setting;
    int type;
    const char* state;
    const char* paykind;
    const char* payord;
    const char* paytype;
    const char* stored_rules;
  };
  // A null setting writes nothing and gives the same defaults as "2026". STATE is checked only for
  // the order, and the request stores no PAYRULES. Settings carry over from case to case, so the
  // unset case has to come first.
  const Case kCases[] = {
      {nullptr, kPayOrderType, "", "01", "5", "", "2026"},
      {"2026", kPayOrderType, "", "01", "5", "", "2026"},
      {"2008", kPayOrderType, "01", "", "", "Электронно", "2008"},
      {"2026", kPayReqType, "", "02", "5", "", ""},
      {"2008", kPayReqType, "", "", "", "Электронно", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.setting ? c.setting : "none") + " " + std::to_string(c.type));
    if (c.setting) WritePayRuleSetting(settings_, *ParsePayRuleSet(c.setting));
    auto doc = Make<TfmeQuarta>(c.type);
    if (c.type == kPayOrderType) {
      EXPECT_EQ(Text(*doc, "STATE"), c.state);
    }
    EXPECT_EQ(Text(*doc, "PAYKIND"), c.paykind);
    EXPECT_EQ(Text(*doc, "PAYORD"), c.payord);
    EXPECT_EQ(Text(*doc, "PAYTYPE"), c.paytype);
    EXPECT_EQ(doc->Complex().ComplexStr("PAYRULES"), c.stored_rules);
    EXPECT_EQ(Text(*doc, "NDSSTR"), "");
    EXPECT_EQ(doc->SumWords(), "");
    // The defaults are filled in without marking the new document as modified.
    EXPECT_FALSE(doc->Modified());
  }
}

TEST_F(PayOrder, TheVatIsContainedAndTheSentenceFollowsAmountAndRateOnly) {
  auto order = Make<TfmePayOrder>(kPayOrderType);
  order->SetValue("PRICE", Value(1180.0));
  // With no rate set, the sentence reads as without VAT.
  EXPECT_EQ(Text(*order, "NDSSTR"), "Без НДС");
  order->VatRateEdited(18);
  // The rate is held as a negative number, meaning VAT contained in the amount: 1180 × 18 / 118 =
  // 180, written 180-00.
  EXPECT_DOUBLE_EQ(order->Cost().Rate(), -0.18);
  EXPECT_EQ(Text(*order, "NDSSTR"), "в т. ч. НДС 18% - 180-00");
  EXPECT_EQ(order->SumWords(), "Одна тысяча сто восемьдесят рублей 00 копеек");
  // Typed over, the sentence stays until the amount or the rate changes.
  order->SetValue("NDSSTR", Value("НДС по ставке 18%"));
  order->SetValue("PURPOSE", Value("Оплата"));
  EXPECT_EQ(Text(*order, "NDSSTR"), "НДС по ставке 18%");
  order->SetValue("NDS", Value(22.0));  // a rate given with either sign is contained
  EXPECT_DOUBLE_EQ(order->Cost().Rate(), -0.22);
  order->SetValue("PRICE", Value(12200.0));
  // Changing PRICE rebuilds the typed-over sentence: 12200 × 22 / 122 = 2200.
  EXPECT_EQ(Text(*order, "NDSSTR"), "в т. ч. НДС 22% - 2200-00");
}

TEST_F(PayOrder, ALoadedOrderKeepsItsStoredSentenceAndItsWordsFollowTheSettings) {
  auto order = Make<TfmePayOrder>(kPayOrderType);
  order->SetValue("PRICE", Value(1000.0));
  order->SetValue("NDSSTR", Value("НДС не облагается"));
  order->SaveCommand();
  const int64_t uid = order->CurrentUid();
  order.reset();  // its lock goes with it

  auto again = Make<TfmePayOrder>(kPayOrderType);
  again->OpenDocument(uid);
  // Loading keeps the stored sentence rather than rebuilding it from the amount and the rate.
  EXPECT_EQ(Text(*again, "NDSSTR"), "НДС не облагается");
  EXPECT_EQ(again->SumWords(), "Одна тысяча рублей 00 копеек");
  PayDocSettings s = again->PaySettings();
  s.whole_format = 1;
  s.end_dot = true;
  // ApplySettings changes the words and the formatted sum together. It also writes the settings
  // under PAYORDER and makes the given rule set the default, yet the document stays unmodified.
  again->ApplySettings(s, PayRuleSet::Y2008);
  EXPECT_EQ(again->SumWords(), "Одна тысяча рублей.");
  EXPECT_EQ(again->FormattedSum(), "1000=");
  EXPECT_EQ(PayDocSettings::Load(settings_, "PAYORDER"), s);
  EXPECT_EQ(DefaultPayRuleSet(settings_), PayRuleSet::Y2008);
  EXPECT_FALSE(again->Modified());
}

TEST_F(PayOrder, TheFirmDisplaysShowTheRequisitesAndClearForAMissingFirm) {
  const int64_t payer = AddBankFirm("Альфа", "7727406020", "770801001", true);
  const int64_t payee = AddBankFirm("Бета", "", "", false);
  auto order = Make<TfmePayOrder>(kPayOrderType);
  int changes = 0;
  // Counts the display notifications.
  order->OnDisplaysChange = [&] { ++changes; };
  order->SetFirm(payer);
  order->SetPartner(payee);
  EXPECT_GT(changes, 0);
  const PartyDisplay& p = order->PayerDisplay();
  // The requisites are the INN and KPP line, then CRLF, then the full name. The payee, whose INN
  // and KPP are empty, keeps an empty first line.
  EXPECT_EQ(p.requisites, "ИНН 7727406020 КПП 770801001\r\nООО \"Альфа\"");
  EXPECT_EQ(p.bank, "ПАО Банк");
  EXPECT_EQ(p.account, KeyedAccount("044525225", "40702810000000000001"));
  EXPECT_EQ(p.bik, "044525225");
  EXPECT_EQ(p.corr_account, "30101810400000000225");
  EXPECT_EQ(order->PayeeDisplay().requisites, "\r\nООО \"Бета\"");
  order->SetPartner(payee + 100);  // no such firm
  // An unknown firm clears the whole display to its default value.
  EXPECT_EQ(order->PayeeDisplay(), PartyDisplay{});
}

TEST_F(PayOrder, ABudgetLinesMismatchAsksAndNoLeavesTheOrderUnsaved) {
  auto order = Make<TfmePayOrder>(kPayOrderType);
  order->SetValue("PRICE", Value(1000.0));
  // The sums add to exactly 1000, but the question shows 1000,01. That is what rounding each line
  // to kopecks first gives: 0.01 + 0.01 + 999.99.
  order->BudgetLines() = {Line("075", 0.006, "a"), Line("075", 0.006, "b"), Line("075", 999.988, "c")};
  ui_.answers = {Answer::No};
  // No aborts the save with EAbort; the order stays modified and no row is written.
  EXPECT_THROW(order->SaveCommand(), EAbort);
  ASSERT_EQ(ui_.shown.size(), 1u);
  EXPECT_EQ(ui_.shown[0].text,
            "Сумма платежного поручения (1000,00) не равна сумме по бюджетной классификации (1000,01), "
            "продолжить?");
  EXPECT_TRUE(order->Modified());
  EXPECT_TRUE(DocsOfType(kPayOrderType).empty());

  ui_.answers = {Answer::Yes};
  // Yes saves the order despite the difference.
  order->SaveCommand();
  EXPECT_EQ(DocsOfType(kPayOrderType).size(), 1u);

  // Lines that agree in kopecks ask nothing.
  ui_.shown.clear();
  order->BudgetLines() = {Line("075", 600, "a"), Line("075", 400, "b")};
  // The order was just saved, so a further save needs it marked modified and an answer queued for
  // the save dialog.
  order->SetModified(true);
  dialog_.answers.push_back(SaveAnswer::RewriteExisting);
  order->SaveCommand();
  EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(PayOrder, ANegativeAmountIsRefusedBeforeAnythingIsWritten) {
  auto order = Make<TfmePayOrder>(kPayOrderType);
  order->SetValue("PRICE", Value(-1.0));
  try {
    order->SaveCommand();
    FAIL() << "saved";
  } catch (const Exception& e) {
    // The refusal comes before anything is stored, and it carries kNegativeSum as its text.
    EXPECT_STREQ(e.what(), kNegativeSum);
  }
  EXPECT_TRUE(DocsOfType(kPayOrderType).empty());
}

TEST_F(PayOrder, ASavedOrderWithTwoLinesReopensWithEveryValueAndItsLinesInOrder) {
  const int64_t payer = AddBankFirm("Альфа", "7727406020", "770801001", true);
  const int64_t payee = AddBankFirm("Бета", "7707083893", "773601001", false);
  auto order = Make<TfmePayOrder>(kPayOrderType);
  // Values spread over the document row and its complex list, including an empty P_KIND, all
  // checked after reopening.
  const std::vector<std::pair<const char*, Value>> kValues = {
      {"STRNUM", Value("17")},
      {"FDATE", Value::Date(EncodeDate(2026, 9, 5))},
      {"FIRM", Value(payer)},
      {"PARTNER", Value(payee)},
      {"PRICE", Value(1500.0)},
      {"PURPOSE", Value("Оплата по счету 5\r\n")},
      {"PAYTYPE", Value("Срочный")},
      {"PAYKIND", Value("01")},
      {"PAYORD", Value("5")},
      {"PAYCODE", Value("0")},
      {"PAYDATE", Value::Date(EncodeDate(2026, 9, 10))},
      {"STATE", Value("02")},
      {"P_CLASS", Value("18210102010011000110")},
      {"P_OKAT", Value("45381000")},
      {"P_BASE", Value("ТП")},
      {"P_PERIOD", Value("МС.08.2026")},
      {"P_NUM", Value("0")},
      {"P_DOCDT", Value("0")},
      {"P_KIND", Value("")},
  };
  for (const auto& [name, value] : kValues) order->SetValue(name, value);
  order->VatRateEdited(22);
  order->BudgetLines() = {Line("075", 1000, "(075,07,09)"), Line("076", 500, "(076,07,09)")};
  order->SaveCommand();
  const int64_t uid = order->CurrentUid();
  order.reset();  // its lock goes with it

  auto again = Make<TfmePayOrder>(kPayOrderType);
  again->OpenDocument(uid);
  for (const auto& [name, value] : kValues) {
    // An empty text comes back as an empty value. FIRM and PARTNER come back as keys, so they are
    // compared through KeyTaken.
    if (value.type() == ValueType::String && value.AsString().empty())
      EXPECT_EQ(again->GetValue(name), Value()) << name;
    else if (std::string(name) == "FIRM" || std::string(name) == "PARTNER")
      EXPECT_EQ(KeyTaken(again->GetValue(name)), value.AsInt()) << name;
    else
      EXPECT_EQ(again->GetValue(name), value) << name;
  }
  // The sentence was built from 1500 at 22% contained: 1500 × 22 / 122 = 270.49.
  EXPECT_EQ(Text(*again, "NDSSTR"), "в т. ч. НДС 22% - 270-49");
  EXPECT_DOUBLE_EQ(again->Cost().Rate(), -0.22);
  ASSERT_EQ(again->BudgetLines().size(), 2u);
  EXPECT_EQ(again->BudgetLines()[0].glava, "075");
  EXPECT_EQ(again->BudgetLines()[1].glava, "076");
  EXPECT_EQ(again->BudgetLines()[1].formed, "(076,07,09)");
  // The new order took the default rule set, Y2026, and keeps it when reopened.
  EXPECT_EQ(again->RuleSet(), PayRuleSet::Y2026);
  EXPECT_FALSE(again->Modified());
}

TEST_F(PayOrder, APurposeChangeSavedAgainChangesOnlyThePurposeInTheComplexList) {
  auto order = Make<TfmePayOrder>(kPayOrderType);
  order->SetValue("PRICE", Value(1180.0));
  order->VatRateEdited(18);
  order->SetValue("PURPOSE", Value("Первое назначение"));
  order->SetValue("P_CLASS", Value("18210102010011000110"));
  order->SaveCommand();
  const int64_t uid = order->CurrentUid();
  order.reset();  // its lock goes with it
  // The complex-list entries as stored by the first save.
  const std::vector<std::string> before = StoredComplex(uid);

  auto again = Make<TfmePayOrder>(kPayOrderType);
  again->OpenDocument(uid);
  again->SetValue("PURPOSE", Value("Второе назначение"));
  dialog_.answers.push_back(SaveAnswer::RewriteExisting);
  again->SaveCommand();
  const std::vector<std::string> after = StoredComplex(uid);
  ASSERT_EQ(after.size(), before.size());
  // The count and order of entries must stay the same, and only the PURPOSE entry may differ.
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i].starts_with("PURPOSE="))
      EXPECT_NE(after[i], before[i]);
    else
      EXPECT_EQ(after[i], before[i]);
  }
}

TEST_F(PayOrder, AnOrderStoredWithoutRulesStaysOlderUnderTodaysSettingAndPrintsTheSame) {
  WritePayRuleSetting(settings_, PayRuleSet::Y2008);
  auto order = Make<TfmePayOrder>(kPayOrderType);
  order->SetValue("PRICE", Value(1180.0));
  order->VatRateEdited(18);
  order->SetValue("P_OKAT", Value("45381000"));
  order->Complex().Remove("PAYRULES");  // written before the value existed
  order->SaveCommand();
  const int64_t uid = order->CurrentUid();
  order.reset();  // its lock goes with it
  // Each call opens the saved order in a fresh view-only frame and gathers its printed variables
  // and display texts. This lets the two calls be compared across a change of the setting.
  auto variables = [&] {
    auto doc = Make<TfmePayOrder>(kPayOrderType);
    doc->ViewDocument(uid);
    report::ReportVariables vars;
    doc->PrepareReport(vars);
    std::vector<std::pair<std::string, std::string>> all;
    for (const char* name : {"SUMSTR", "FORMATSUM", "DATEFORMAT", "PAYDATEFORMAT", "NO2NDSIGN"})
      all.emplace_back(name, vars.Get(name).AsString());
    for (const char* name : {"STATE", "PAYTYPE", "PAYKIND", "PAYORD", "NDSSTR", "P_OKAT"})
      all.emplace_back(name, TextTaken(doc->GetValue(name)));
    EXPECT_EQ(doc->RuleSet(), PayRuleSet::Y2008);
    EXPECT_TRUE(doc->LengthWrong("P_OKAT"));  // 8 digits are no OKATO code
    return all;
  };
  const auto under_2008 = variables();
  WritePayRuleSetting(settings_, PayRuleSet::Y2026);
  // Switching the setting to Y2026 changes nothing for this order. It holds no PAYRULES and is
  // read as Y2008, and its stored entry stays empty.
  EXPECT_EQ(variables(), under_2008);
  EXPECT_EQ(ReadComplexList(DocRow(uid)).ComplexStr("PAYRULES"), "");
}

TEST_F(PayOrder, TaxFieldsReportTheirLengthHintAfterEveryChange) {
  WritePayRuleSetting(settings_, PayRuleSet::Y2008);
  auto order = Make<TfmePayOrder>(kPayOrderType);
  std::vector<std::pair<std::string, bool>> hints;
  // Records every hint in the order it arrives.
  order->OnLengthHint = [&](const std::string& name, bool wrong) { hints.emplace_back(name, wrong); };
  order->SetValue("P_CLASS", Value(std::string(19, '1')));
  order->SetValue("P_CLASS", Value(std::string(20, '1')));
  order->SetValue("p_kind", Value("0"));
  order->SetValue("P_NUM", Value("1"));
  order->SetValue("STATE", Value("1"));
  // P_CLASS is wrong at 19 digits and right at 20. The lowercase p_kind is reported as P_KIND, and
  // STATE produces no hint at all.
  const std::vector<std::pair<std::string, bool>> expected = {
      {"P_CLASS", true}, {"P_CLASS", false}, {"P_KIND", false}, {"P_NUM", false}};
  EXPECT_EQ(hints, expected);
}

TEST_F(PayOrder, TheTaxCodesButtonFillsTheSevenEditsFromTheWizardsAnswers) {
  auto order = Make<TfmePayOrder>(kPayOrderType);
  EXPECT_FALSE(order->RunTaxWizard());  // no wizard yet: nothing happens
  TfmePayOrder::NamedValues given;
  // The wizard receives the current named values and replaces them with its answers; returning
  // true tells the frame to copy them into the edits.
  order->tax_wizard = [&](TfmePayOrder::NamedValues& v) {
    given = v;
    v = {{"ClassCode", "18210102010011000110"},
         {"OKATCode", "45381000000"},
         {"Base", "ТП"},
         {"Period", "МС.02.2003"},
         {"Num", "0"},
         {"DocDate", "0"},
         {"PayKind", "НС"}};
    return true;
  };
  EXPECT_TRUE(order->RunTaxWizard());
  // The frame passes an empty result and the current rule set's name as Rules.
  EXPECT_EQ(given.at("result"), "");
  EXPECT_EQ(given.at("Rules"), "2026");
  const std::pair<const char*, const char*> kFilled[] = {{"P_CLASS", "18210102010011000110"},
                                                         {"P_OKAT", "45381000000"},
                                                         {"P_BASE", "ТП"},
                                                         {"P_PERIOD", "МС.02.2003"},
                                                         {"P_NUM", "0"},
                                                         {"P_DOCDT", "0"},
                                                         {"P_KIND", "НС"}};
  for (const auto& [name, text] : kFilled) EXPECT_EQ(Text(*order, name), text) << name;
  EXPECT_TRUE(order->Modified());

  // A cancelled wizard changes nothing.
  order->SetModified(false);
  // Returning false discards the answers, including the one the wizard wrote into the map.
  order->tax_wizard = [](TfmePayOrder::NamedValues& v) {
    v["ClassCode"] = "1";
    return false;
  };
  EXPECT_FALSE(order->RunTaxWizard());
  EXPECT_EQ(Text(*order, "P_CLASS"), "18210102010011000110");
  EXPECT_FALSE(order->Modified());
}

TEST_F(PayOrder, TheSingleTaxPaymentsPayeeBecomesThePartnerOrIsAddedOnYes) {
  // A single tax payment also carries the payee's requisites, which the frame looks up among the
  // stored firms.
  const TfmePayOrder::NamedValues kEnp = {{"ClassCode", "18201061201010000510"},
                                          {"PayeeName", "Казначейство России (ФНС России)"},
                                          {"PayeeINN", "7727406020"},
                                          {"PayeeKPP", "770801001"},
                                          {"PayeeBIK", "017003983"},
                                          {"PayeeAccount", "03100643000000018500"},
                                          {"PayeeCorrAccount", "40102810445370000059"}};
  auto order = Make<TfmePayOrder>(kPayOrderType);
  order->tax_wizard = [&](TfmePayOrder::NamedValues& v) {
    v = kEnp;
    return true;
  };
  TCBDataSet& firms = *data_.modules().find.FindTable("FIRM");
  auto count = [&] {
    int n = 0;
    // Refresh comes first so that firms added through another dataset are counted.
    for (firms.Refresh(), firms.First(); !firms.Eof(); firms.Next()) ++n;
    return n;
  };
  const int before = count();

  // No: the partner stays as it was and nothing is added.
  ui_.answers = {Answer::No};
  // No still fills the tax fields; only the payee is left as it was.
  ASSERT_TRUE(order->RunTaxWizard());
  EXPECT_EQ(order->Partner(), 0);
  EXPECT_EQ(count(), before);
  EXPECT_EQ(Text(*order, "P_CLASS"), "18201061201010000510");

  // Yes: the firm is added with the payee's requisites and chosen.
  ui_.answers = {Answer::Yes};
  ASSERT_TRUE(order->RunTaxWizard());
  const int64_t added = order->Partner();
  ASSERT_GT(added, 0);
  EXPECT_EQ(count(), before + 1);
  // The treasury code is taken from PayeeAccount in the answers.
  EXPECT_EQ(order->PayeeTreasuryCode(), "03100643000000018500");

  // Next time the same firm is found without a question.
  order->SetPartner(0);
  ui_.answers.clear();
  const size_t asked = ui_.shown.size();
  ASSERT_TRUE(order->RunTaxWizard());
  EXPECT_EQ(order->Partner(), added);
  EXPECT_EQ(ui_.shown.size(), asked);
  EXPECT_EQ(count(), before + 1);
}

// The lines window as a script: types a chapter into the first line and
// answers with OK or "Отмена".
struct ScriptedLinesDialog : IBudgetLinesDialog {
  bool ok = false;
  int runs = 0;
  bool Run(BudgetLinesEditor& editor) override {
    ++runs;
    for (size_t i = 0; i < PayCodeFields().size(); ++i)
      if (std::string(PayCodeFields()[i].name) == "GLAVA") editor.EditField(i, "075");
    return ok && editor.Accept().empty();
  }
};

TEST_F(PayOrder, TheBudgetLinesWindowGetsTheTreasuryAccountsAndOkMarksTheOrder) {
  // The payer's OFKDEP feeds OFK_DEP; the treasury firm has no OFKDEP but does have an OFKCODE.
  const int64_t payer = AddBankFirm("Альфа", "7727406020", "770801001", true, "02731234567");
  const int64_t payee = AddBankFirm("Бета", "7707083893", "773601001", false);
  const int64_t treasury = AddBankFirm("УФК", "7707083893", "773601001", false, "", "031006430000000");
  SetBudgetLineFormat(settings_, "[GLAVA]/[OFK_DEP]/[P_OFK_DEP]");
  auto order = Make<TfmePayOrder>(kPayOrderType);
  order->SetFirm(payer);
  order->SetPartner(payee);
  order->SetModified(false);
  EXPECT_FALSE(order->EditBudgetLines());  // no window yet: nothing happens
  ScriptedLinesDialog dialog;
  order->budget_dialog = &dialog;
  EXPECT_FALSE(order->EditBudgetLines());  // "Отмена"
  EXPECT_EQ(dialog.runs, 1);
  // Cancel leaves the order without lines and unmodified.
  EXPECT_TRUE(order->BudgetLines().empty());
  EXPECT_FALSE(order->Modified());

  dialog.ok = true;
  EXPECT_TRUE(order->EditBudgetLines());
  EXPECT_TRUE(order->Modified());
  ASSERT_EQ(order->BudgetLines().size(), 1u);
  // The first keystroke created the line. P_OFK_DEP is the payee's settlement account because this
  // payee has no treasury code.
  EXPECT_EQ(order->BudgetLines()[0].formed,
            "075/02731234567/" + KeyedAccount("044525225", "40702810000000000001"));
  order->SetPartner(treasury);  // a payee with a treasury code gives that code
  EXPECT_TRUE(order->EditBudgetLines());
  // The window rebuilds the existing line with the payer's OFKDEP and the new payee's OFKCODE.
  EXPECT_EQ(order->BudgetLines()[0].formed, "075/02731234567/031006430000000");
}

TEST_F(PayOrder, TheReportVariablesCarryTheTextsAsPrinted) {
  // Integer settings select the date formats: as the expected variables show, 3 gives "dd MMMM
  // yyyy г." and 1 gives "dd.MM.yyyy г.".
  settings_.WriteInteger("PAYORDER", "DATEFORMAT", 3);
  settings_.WriteInteger("PAYORDER", "PAYDATEFORMAT", 1);
  settings_.WriteString("PAYORDER", "NO2NDSIGN", "Одна подпись");
  auto order = Make<TfmePayOrder>(kPayOrderType);
  order->SetValue("PRICE", Value(0.05));
  report::ReportVariables vars;
  order->PrepareReport(vars);
  // 0.05 has no whole roubles, so the words start from zero roubles and FORMATSUM pads the rouble
  // part, giving 00-05.
  const std::pair<const char*, const char*> kVars[] = {{"SUMSTR", "Ноль рублей 05 копеек"},
                                                       {"FORMATSUM", "00-05"},
                                                       {"DATEFORMAT", "dd MMMM yyyy г."},
                                                       {"PAYDATEFORMAT", "dd.MM.yyyy г."},
                                                       {"NO2NDSIGN", "Одна подпись"}};
  for (const auto& [name, text] : kVars) EXPECT_EQ(vars.Get(name).AsString(), text) << name;
}

TEST_F(PayOrder, FindingsIncludeTheTaxFieldsOnlyForTheOrder) {
  // This INN fails the check.
  const int64_t payer = AddBankFirm("Альфа", "7727406021", "770801001", true);
  auto request = Make<TfmePayReq>(kPayReqType);
  request->SetFirm(payer);
  // The request, with no sum and this payer, has exactly two findings, with the sum first.
  EXPECT_EQ(request->Findings(), (std::vector<std::string>{kSumNotPositive, kBadPayerInn}));
  auto order = Make<TfmePayOrder>(kPayOrderType);
  order->SetFirm(payer);
  order->SetValue("PRICE", Value(10.0));
  const std::vector<std::string> found = order->Findings();
  ASSERT_FALSE(found.empty());
  // Once the sum is positive, the order's findings start with the payer's INN; whatever follows is
  // not compared.
  EXPECT_EQ(found.front(), kBadPayerInn);
}

TEST_F(PayOrder, PrintingADocumentABankWouldRefuseAsksFirst) {
  auto request = Make<TfmePayReq>(kPayReqType);
  request->SetValue("PRICE", Value(100.0));
  request->SaveCommand();
  ui_.answers = {Answer::No};
  // Printing with findings asks first, listing them under kPrintDespiteFindings; No aborts with
  // EAbort.
  EXPECT_THROW(request->PreparePrint(), EAbort);
  ASSERT_EQ(ui_.shown.size(), 1u);
  EXPECT_EQ(ui_.shown[0].text,
            std::string(kPrintDespiteFindings) + "\n" + kBadPayerInn + "\n\nПечатать документ?");
  ui_.answers = {Answer::Yes};
  request->PreparePrint();  // printed anyway

  const int64_t payer = AddBankFirm("Альфа", "7727406020", "770801001", true);
  request->SetFirm(payer);
  dialog_.answers.push_back(SaveAnswer::RewriteExisting);
  request->SaveCommand();
  request->PreparePrint();  // nothing to ask
  // With a valid payer saved, nothing is found and printing asks nothing, so the count of
  // questions stays at two.
  EXPECT_EQ(ui_.shown.size(), 2u);
}

TEST_F(PayOrder, TheRequestKeepsItsOwnValuesAndRefusesAFractionOfADay) {
  auto request = Make<TfmePayReq>(kPayReqType);
  request->SetValue("PRICE", Value(100.0));
  // Request-only values are stored and read back, with PAYCOND's CRLF kept.
  request->SetValue("PAYCOND", Value("С акцептом\r\n"));
  request->SetValue("ACCEPTDAYS", Value(5.0));
  request->SetValue("SENDDATE", Value::Date(EncodeDate(2026, 9, 5)));
  request->SaveCommand();
  const int64_t uid = request->CurrentUid();
  request.reset();
  auto again = Make<TfmePayReq>(kPayReqType);
  again->OpenDocument(uid);
  EXPECT_EQ(again->GetValue("PAYCOND"), Value("С акцептом\r\n"));
  EXPECT_EQ(again->GetValue("ACCEPTDAYS"), Value(5.0));
  EXPECT_EQ(again->GetValue("SENDDATE"), Value::Date(EncodeDate(2026, 9, 5)));
  // The tax fields belong to the order only.
  EXPECT_FALSE(again->HasValue("P_CLASS"));
  again->SetValue("ACCEPTDAYS", Value(2.5));
  dialog_.answers.push_back(SaveAnswer::RewriteExisting);
  // A fractional ACCEPTDAYS is refused at save time with an Exception.
  EXPECT_THROW(again->SaveCommand(), Exception);
}

}  // namespace
}  // namespace ks::test
