// Control keys against published requisites: real BIK and account pairs
// and real taxpayer numbers are valid; the same with one digit changed
// are not.
#include <gtest/gtest.h>

#include "dictionaries/controlkeys.h"

namespace ks {
namespace {

struct AccountCase {
  const char* bik;
  const char* account;
  AccountKind kind;
  const char* owner;
};

// Correspondent accounts of banks as the banks publish them, settlement
// accounts from published payment requisites (the Moscow tax account at a
// settlement centre, whose BIK ends in 001; a non-profit's account in
// Saint Petersburg; a bank's own account).
const AccountCase kPublished[] = {
    {"044525225", "30101810400000000225", AccountKind::Correspondent, "Сбербанк"},
    {"044525187", "30101810700000000187", AccountKind::Correspondent, "ВТБ"},
    {"044525593", "30101810200000000593", AccountKind::Correspondent, "Альфа-Банк"},
    {"044525974", "30101810145250000974", AccountKind::Correspondent, "Тинькофф Банк"},
    {"044525823", "30101810200000000823", AccountKind::Correspondent, "Газпромбанк"},
    {"044525700", "30101810200000000700", AccountKind::Correspondent, "Райффайзенбанк"},
    {"044030653", "30101810500000000653", AccountKind::Correspondent, "Северо-Западный банк Сбербанка"},
    {"044030790", "30101810900000000790", AccountKind::Correspondent, "Банк Санкт-Петербург"},
    {"044583001", "40101810045250010041", AccountKind::Settlement, "УФК по г. Москве"},
    {"046577001", "40101810500000010010", AccountKind::Settlement, "УФК по Свердловской области"},
    {"044030790", "40703810890480000101", AccountKind::Settlement, "АНО в Санкт-Петербурге"},
    {"044525225", "30301810000006000001", AccountKind::Settlement, "Сбербанк"},
};

// One digit changed (not the key place itself, which is covered too).
std::string WithDigitChanged(std::string text, size_t place) {
  text[place] = text[place] == '9' ? '0' : static_cast<char>(text[place] + 1);
  return text;
}

TEST(ControlKeys, PublishedAccountsAreValidAndOneChangedDigitIsNot) {
  for (const AccountCase& c : kPublished) {
    EXPECT_EQ(CheckAccount(c.bik, c.account, c.kind), AccountCheck::Valid) << c.owner << " " << c.account;
    for (size_t place : {0u, 8u, 13u, 19u})
      EXPECT_EQ(CheckAccount(c.bik, WithDigitChanged(c.account, place), c.kind), AccountCheck::Invalid)
          << c.owner << " place " << place;
  }
}

TEST(ControlKeys, ASettlementCentreBikUsesZeroAndItsRegionDigits) {
  // The Moscow tax account is valid only with "0" + BIK digits 5-6 in front.
  EXPECT_EQ(CheckAccount("044583001", "40101810045250010041", AccountKind::Settlement), AccountCheck::Valid);
  // Read as a settlement account of an ordinary bank ("001" taken as is) it fails.
  EXPECT_EQ(CheckAccount("044583101", "40101810045250010041", AccountKind::Settlement),
            AccountCheck::Invalid);
}

TEST(ControlKeys, OnlyANineCharacterBikAndATwentyCharacterAccountAreChecked) {
  EXPECT_EQ(CheckAccount("04452522", "30101810400000000225", AccountKind::Correspondent),
            AccountCheck::NotChecked);
  EXPECT_EQ(CheckAccount("044525225", "3010181040000000022", AccountKind::Correspondent),
            AccountCheck::NotChecked);
  EXPECT_EQ(CheckAccount("044525225", "", AccountKind::Settlement), AccountCheck::NotChecked);
  EXPECT_EQ(CheckAccount("044525225", "30101810X00000000225", AccountKind::Correspondent),
            AccountCheck::Invalid);
}

TEST(ControlKeys, AClearingCurrencyLetterInPlaceSixCountsAsItsDigit) {
  // "С" (2) in place 6 of an account stands where the digit 2 would.
  const std::string digits = "40702810938000000000";
  std::string with_digit = digits;
  with_digit[5] = '2';
  const AccountCheck expected = CheckAccount("044525225", with_digit, AccountKind::Settlement);
  std::string with_letter = "40702С10938000000000";  // Cyrillic Es
  EXPECT_EQ(CheckAccount("044525225", with_letter, AccountKind::Settlement), expected);
  // A letter elsewhere is no digit.
  EXPECT_EQ(CheckAccount("044525225", "4С702810938000000000", AccountKind::Settlement),
            AccountCheck::Invalid);
}

TEST(ControlKeys, PublishedTaxpayerNumbersAreValid) {
  const char* kInns[] = {
      "7707083893",    // Сбербанк
      "7702070139",    // ВТБ
      "7728168971",    // Альфа-Банк
      "7710140679",    // Тинькофф Банк
      "7744001497",    // Газпромбанк
      "7736207543",    // Яндекс
      "7813669506",    // АНО в Санкт-Петербурге
      "500100732259",  // an individual's number from published examples
  };
  for (const char* inn : kInns) {
    EXPECT_TRUE(InnValid(inn)) << inn;
    const std::string s = inn;
    for (size_t place = 0; place < s.size(); ++place)
      EXPECT_FALSE(InnValid(WithDigitChanged(s, place))) << inn << " place " << place;
  }
}

TEST(ControlKeys, OtherLengthsAndNonDigitsAreInvalidTaxpayerNumbers) {
  for (const char* inn : {"", "77070838931", "770708389", "77070838 3", "7707O83893", "7707083893 "})
    EXPECT_FALSE(InnValid(inn)) << inn;
}

TEST(ControlKeys, KppHasDigitsAndLatinCapitalsOnlyInPlacesFiveAndSix) {
  EXPECT_TRUE(KppFormValid("773601001"));
  EXPECT_TRUE(KppFormValid("7736AB001"));
  EXPECT_TRUE(KppFormValid("77360Z001"));
  EXPECT_FALSE(KppFormValid("7736ab001"));
  EXPECT_FALSE(KppFormValid("A73601001"));
  EXPECT_FALSE(KppFormValid("7736010A1"));
  EXPECT_FALSE(KppFormValid("77360100"));
  EXPECT_FALSE(KppFormValid("7736010011"));
  EXPECT_FALSE(KppFormValid("7736АБ001"));  // Cyrillic
}

TEST(ControlKeys, GreenGroupsArePlacesSixToTenAndSixteenToTwenty) {
  EXPECT_EQ(AccountHighlight(20), (std::vector<std::pair<int, int>>{{5, 10}, {15, 20}}));
  EXPECT_EQ(AccountHighlight(12), (std::vector<std::pair<int, int>>{{5, 10}}));
  EXPECT_EQ(AccountHighlight(4), (std::vector<std::pair<int, int>>{}));
}

}  // namespace
}  // namespace ks
