// The payment documents' amount texts in kopecks (FORMATSUM, the VAT
// sentence, the amount in words), the budget-lines question, the tax
// fields' length hints and what a bank refuses.
#include <gtest/gtest.h>

#include "dictionaries/controlkeys.h"
#include "payments/paycheck.h"
#include "payments/payorder.h"
#include "payments/paysum.h"

namespace ks::test {
namespace {

TEST(PaySum, FormatSumTakesItsMaskFromTheAmountsKopecks) {
  struct Case {
    double amount;
    int whole, below;
    const char* text;
  };
  // whole and below pick the masks: whole=1 with no kopecks gives "1000=", and below=1 drops the
  // zero padding of the roubles, so 0.05 shows as "0-05" instead of "00-05". The mask follows the
  // kopecks after rounding, so 1000.5 would not take the "=" form.
  const Case kCases[] = {
      {1000, 0, 0, "1000-00"},
      {1000, 1, 0, "1000="},
      {0.05, 0, 0, "00-05"},
      {0.05, 0, 1, "0-05"},
      {0.5, 0, 0, "00-50"},
      {1234.56, 0, 0, "1234-56"},
      {1234.56, 1, 1, "1234-56"},
      // The kopecks after rounding decide: 0.999 is one whole rouble.
      {0.999, 0, 0, "1-00"},
      {0.999, 1, 0, "1="},
      {1234.995, 0, 0, "1235-00"},
      {0.004, 0, 0, "00-00"},
      {7.1, 0, 0, "7-10"},
      {1000, 5, 9, "1000-00"},  // an index out of range reads as 0
  };
  // The message prints the amount and both indexes run together, for example "1000 10".
  for (const Case& c : kCases)
    EXPECT_EQ(FormatSum(c.amount, c.whole, c.below), c.text) << c.amount << " " << c.whole << c.below;
}

TEST(PaySum, AMaskCountsRoubleDigitsSeparatorAndKopeckDigits) {
  struct Case {
    int64_t kopecks;
    const char* mask;
    bool pad;
    const char* text;
  };
  // The mask's roubles part widens as needed: 123456 kopecks under "0-00" print "1234-56". With
  // "0=0", 199 kopecks keep one kopeck digit, so 1.99 rounds to 2.0 and prints "2=0". A negative
  // amount puts its sign before the roubles, giving "-2-50".
  const Case kCases[] = {
      {5, "000-00", true, "000-05"},    {5, "000-00", false, "0-05"}, {123456, "0-00", true, "1234-56"},
      {123400, "100=", false, "1234="}, {199, "0=0", true, "2=0"},    {-250, "0-00", true, "-2-50"},
  };
  for (const Case& c : kCases) EXPECT_EQ(FormatSumMask(c.kopecks, c.mask, c.pad), c.text) << c.mask;
}

TEST(PaySum, TheVatSentenceNamesTheRateAndTheVatInKopecks) {
  struct Case {
    double vat, rate;
    const char* text;
  };
  // In these cases the rate is passed as a negative fraction and its size becomes the percent;
  // 9.0909 rounds to 9-09, and VAT under half a kopeck counts as none and yields the fallback
  // text.
  const Case kCases[] = {
      {180.0, -0.18, "в т. ч. НДС 18% - 180-00"},
      {2200.0, -0.22, "в т. ч. НДС 22% - 2200-00"},
      {9.0909, -0.10, "в т. ч. НДС 10% - 9-09"},
      {0.0, 0.0, "Без НДС"},
      {0.004, -0.18, "Без НДС"},  // no kopeck of VAT
  };
  for (const Case& c : kCases) EXPECT_EQ(VatSentence(c.vat, c.rate, "Без НДС"), c.text) << c.vat;
  // With no VAT the third argument is returned exactly as given.
  EXPECT_EQ(VatSentence(0, 0, "НДС не облагается"), "НДС не облагается");
}

TEST(PaySum, TheAmountInWordsFollowsTheWholeFormatAndTheFullStop) {
  struct Case {
    double amount;
    bool whole, dot;
    const char* text;
  };
  // whole=true leaves out "00 копеек" only when the kopecks are zero, so 1000.5 still shows "50
  // копеек"; dot adds a full stop, and an amount of 0 gives an empty string.
  const Case kCases[] = {
      {0.999, false, false, "Один рубль 00 копеек"},
      {1000, true, false, "Одна тысяча рублей"},
      {1000, true, true, "Одна тысяча рублей."},
      {1000.5, true, false, "Одна тысяча рублей 50 копеек"},
      {1234.56, false, true, "Одна тысяча двести тридцать четыре рубля 56 копеек."},
      {0, false, false, ""},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(SumInWords(RoubleWords(), c.amount, c.whole, c.dot), c.text) << c.amount;
}

TEST(PaySum, BudgetLinesAreComparedInKopecksAsPrinted) {
  // Only sum_str is set, the field whose sum the question adds up.
  auto line = [](double sum) {
    BudgetLine l;
    l.sum_str = sum;
    return l;
  };
  struct Case {
    const char* name;
    double amount;
    std::vector<double> sums;
    std::optional<std::string> question;
  };
  // The sums are rounded to kopecks line by line before they are added, so 0.1 + 0.2 equals 0.3,
  // while three lines whose binary sum is exactly 1000 are still one kopeck over.
  const Case kCases[] = {
      {"no lines", 1000, {}, std::nullopt},
      {"equal", 1000, {600, 400}, std::nullopt},
      {"binary sum differs, kopecks agree", 0.3, {0.1, 0.2}, std::nullopt},
      {"short by a kopeck",
       1000,
       {999.99},
       "Сумма платежного поручения (1000,00) не равна сумме по бюджетной классификации (999,99), "
       "продолжить?"},
      // 0.006 + 0.006 + 999.988 is 1000 in binary but prints 0.01 + 0.01 + 999.99.
      {"rounded as printed",
       1000,
       {0.006, 0.006, 999.988},
       "Сумма платежного поручения (1000,00) не равна сумме по бюджетной классификации (1000,01), "
       "продолжить?"},
  };
  for (const Case& c : kCases) {
    std::vector<BudgetLine> lines;
    for (double s : c.sums) lines.push_back(line(s));
    // nullopt means no question is asked; otherwise the text shows both amounts with a decimal
    // comma.
    EXPECT_EQ(BudgetLinesQuestion(c.amount, lines), c.question) << c.name;
  }
}

TEST(PaySum, TaxFieldLengthHintsAcceptEmptyZeroAndTheExpectedLengths) {
  struct Case {
    PayRuleSet set;
    const char* name;
    std::string text;
    bool wrong;
  };
  // An empty text and "0" never count as wrong; OKATO with 8 digits is wrong under the older set
  // and right under today's, which also takes 11 digits but not 9. A one-digit STATE is not
  // flagged here even though CheckTaxFields flags it.
  const Case kCases[] = {
      {PayRuleSet::Y2008, "P_CLASS", std::string(19, '1'), true},
      {PayRuleSet::Y2008, "P_CLASS", std::string(20, '1'), false},
      {PayRuleSet::Y2008, "P_CLASS", "", false},
      {PayRuleSet::Y2008, "P_CLASS", "0", false},
      {PayRuleSet::Y2008, "P_OKAT", "45381000", true},
      {PayRuleSet::Y2026, "P_OKAT", "45381000", false},
      {PayRuleSet::Y2026, "P_OKAT", "45381000000", false},
      {PayRuleSet::Y2026, "P_OKAT", "453810000", true},
      {PayRuleSet::Y2008, "P_BASE", "ТП", false},
      {PayRuleSet::Y2008, "P_BASE", "Т", true},
      {PayRuleSet::Y2008, "P_PERIOD", "МС.02.2003", false},
      {PayRuleSet::Y2008, "P_DOCDT", "05.09.03", true},
      {PayRuleSet::Y2008, "P_KIND", "НС", false},
      {PayRuleSet::Y2008, "P_NUM", "12345", false},
      {PayRuleSet::Y2008, "STATE", "1", false},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(TaxFieldLengthWrong(c.set, c.name, c.text), c.wrong) << c.name << " " << c.text;
}

// An account that passes the key rule for the BIK, made by trying the key digit.
std::string KeyedAccount(const std::string& bik, std::string account) {
  // Tries each digit at index 8, the ninth character, and returns the first account that
  // CheckAccount finds valid for the settlement kind with this BIK.
  for (char k = '0'; k <= '9'; ++k) {
    account[8] = k;
    if (CheckAccount(bik, account, AccountKind::Settlement) == AccountCheck::Valid) return account;
  }
  // If no digit passes, the test is marked failed but goes on with the last account it tried.
  ADD_FAILURE() << "no key digit";
  return account;
}

TEST(PayCheck, FindingsListWhatABankRefusesOneLineEach) {
  const std::string bik = "044525225";
  const std::string good = KeyedAccount(bik, "40702810000000000123");
  std::string bad = good;
  // Changes only the key digit, with 9 wrapping to 0, so bad differs from good in that one
  // position only.
  bad[8] = bad[8] == '9' ? '0' : bad[8] + 1;
  // A party is given as INN, account and BIK; this payer is valid on all three counts.
  const PaymentParty payer{"7727406020", good, bik};
  struct Case {
    const char* name;
    PaymentFacts facts;
    std::vector<std::string> found;
  };
  // Findings come in a fixed order: amount, payer INN, payee INN, payer account, payee account. An
  // amount of 0.004 rounds to zero kopecks and counts as not positive; an empty or "0" payee INN
  // passes, but a payer without an INN does not.
  const Case kCases[] = {
      {"fine", {100, payer, {"", good, bik}, std::nullopt}, {}},
      {"zero amount", {0.004, payer, {}, std::nullopt}, {kSumNotPositive}},
      {"payer INN", {100, {"7727406021", good, bik}, {}, std::nullopt}, {kBadPayerInn}},
      {"payer without INN", {100, {"", good, bik}, {}, std::nullopt}, {kBadPayerInn}},
      {"payee INN", {100, payer, {"123", good, bik}, std::nullopt}, {kBadPayeeInn}},
      {"payee INN 0", {100, payer, {"0", good, bik}, std::nullopt}, {}},
      {"payee account", {100, payer, {"", bad, bik}, std::nullopt}, {kPayeeAccountVsBik}},
      {"treasury account", {100, payer, {"", "03100643000000018500", bik}, std::nullopt}, {}},
      {"payer account", {100, {"7727406020", bad, bik}, {}, std::nullopt}, {kPayerAccountVsBik}},
      {"all at once",
       {-5, {"1", bad, bik}, {"2", bad, bik}, std::nullopt},
       {kSumNotPositive, kBadPayerInn, kBadPayeeInn, kPayerAccountVsBik, kPayeeAccountVsBik}},
  };
  for (const Case& c : kCases) EXPECT_EQ(PaymentFindings(c.facts), c.found) << c.name;
}

}  // namespace
}  // namespace ks::test
