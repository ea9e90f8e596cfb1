// Russian surnames by case.
//
// Possessive surnames (-ов, -ев, -ёв, -ин, -ын; feminine -ова, -ина, ...),
// adjectival ones (-ский, -цкий, -ой, -ый, -ий; feminine -ая), nouns in -а
// and -я for both sexes, and nouns ending in a consonant, -ь or -й for men
// only. Surnames in -о (Шевченко), -их/-ых (Черных) and other vowels, and
// the foreign ones stressed on their final -а (Дюма), do not decline; the
// fixed first part of a double surname stays (Тер-Петросяна, Бонч-Бруевичу). A fleeting vowel stays in a
// surname (Заяц -> Заяца), as is the rule for surnames.
#pragma once

#include <string>
#include <string_view>

#include "money/declension/sex.h"

namespace ks::declension {

// One written surname (hyphenated parts decline alike; of several words
// only the last declines: "Ван Дейк" -> "Ван Дейка"). `sex` is Male or
// Female; case 1..6.
std::string DeclineSurname(std::string_view surname, Sex sex, int gcase);

// The sex a surname's form shows (Иванова, Достоевская -> Female; Иванов,
// Толстой -> Male), Unknown when it shows none.
Sex SexOfSurname(std::string_view surname);

}  // namespace ks::declension
