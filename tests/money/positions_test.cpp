#include <gtest/gtest.h>

#include "money/positions.h"

namespace ks {
namespace {

TEST(DeclineWord, WorkedWordsThroughCasesTwoToSix) {
  struct Case {
    const char* word;
    const char* forms[5];
  } cases[] = {
      {"бухгалтер", {"бухгалтера", "бухгалтеру", "бухгалтера", "бухгалтером", "бухгалтере"}},
      {"главный", {"главного", "главному", "главного", "главным", "главном"}},
      {"старший", {"старшего", "старшему", "старшего", "старшим", "старшем"}},
      {"продавец", {"продавца", "продавцу", "продавца", "продавцом", "продавце"}},
  };
  for (const Case& c : cases)
    for (int gcase = 2; gcase <= 6; ++gcase)
      EXPECT_EQ(DeclineWord(c.word, gcase, kMarkMasculine, 1), c.forms[gcase - 2])
          << c.word << " " << gcase;
}

TEST(DeclineWord, FleetingVowelsAndHyphens) {
  EXPECT_EQ(DeclineWord("Павел", 2, kMarkMasculine, 1), "павла");
  EXPECT_EQ(DeclineWord("лев", 2, kMarkMasculine, 1), "льва");
  EXPECT_EQ(DeclineWord("игрок", 2, kMarkMasculine, 1), "игрока");
  EXPECT_EQ(DeclineWord("китаец", 3, kMarkMasculine, 1), "китайцу");
  EXPECT_EQ(DeclineWord("инженер-программист", 3, kMarkMasculine, 1), "инженеру-программисту");
  EXPECT_EQ(DeclineWord("-инженер", 2, kMarkMasculine, 1), "");
  EXPECT_EQ(DeclineWord("", 2, kMarkMasculine, 1), "");
  // A negative case number counts as its absolute value.
  EXPECT_EQ(DeclineWord("кассир", -3, kMarkMasculine, 1), "кассиру");
}

TEST(DeclineWord, WordsLeftAlone) {
  EXPECT_EQ(DeclineWord("Кассир", 1, kMarkMasculine, 1), "кассир");
  EXPECT_EQ(DeclineWord("бюро", 2, kMarkMasculine, 1), "бюро");
  EXPECT_EQ(DeclineWord("зав.", 2, kMarkMasculine, 1), "зав.");
  // The rest of a phrase declines only by its basic class: a consonant
  // ending stays, an -а ending declines.
  EXPECT_EQ(DeclineWord("кассир", 2, kMarkOther, 0), "кассир");
  EXPECT_EQ(DeclineWord("склада", 2, kMarkOther, 0), "склады");
  EXPECT_EQ(DeclineWord("кассир", 7, kMarkMasculine, 1), "кассир");
}

TEST(DeclinePhrase, WorkedPhrases) {
  struct Case {
    const char* text;
    int gcase;
    const char* declined;
  } cases[] = {
      {"главный бухгалтер", 2, "главного бухгалтера "},
      {"старший кассир", 3, "старшему кассиру "},
      {"главная медсестра", 2, "главной медсестры"},
      {"Директор", 2, "директора "},
      {"инженер-программист", 3, "инженеру-программисту "},
      {"заведующий складом", 3, "заведующему складом"},
      {"ведущий специалист", 5, "ведущим специалистом "},
      {"Главный Бухгалтер", 1, "главный бухгалтер "},
      {"главная медсестра", 1, "главная медсестра"},
      {"Директор  ", 4, "директора "},
      {"старший", 6, "старшем"},  // one word in -ий: no blank appended
      // What the rules give for a lone word in -а (a kind-1 "other -а" word).
      {"Медсестра", 2, "медсестрой "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DeclinePhrase(c.text, c.gcase, 0), c.declined) << c.text << " " << c.gcase;
}

TEST(GETPADEGPROF, ShortTextsComeBackAsGiven) {
  EXPECT_EQ(GETPADEGPROF("ИТР", 2), "ИТР");
  EXPECT_EQ(GETPADEGPROF("Зам", 3), "Зам");
  EXPECT_EQ(GETPADEGPROF("", 2), "");
  EXPECT_EQ(GETPADEGPROF("Директор", 2), "директора ");
  EXPECT_EQ(GETPADEGPROF("Главный бухгалтер", 5), "главным бухгалтером ");
}

}  // namespace
}  // namespace ks
