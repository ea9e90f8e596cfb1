// Russian first names by case.
//
// Men's names in a consonant, -й, -ий, -ь and -а/-я (Иван, Андрей, Юрий,
// Игорь, Никита, Илья), with the fleeting vowels of Павел, Лев and Пётр;
// women's names in -а, -я, -ия, -ья and -ь (Анна, Мария, Наталья, Любовь).
// Other names (Отто, Кармен for a woman) do not decline.
#pragma once

#include <string>
#include <string_view>

#include "money/declension/sex.h"

namespace ks::declension {

// A written first name (each word and each hyphenated part declines);
// `sex` is Male or Female; case 1..6.
std::string DeclineFirstName(std::string_view name, Sex sex, int gcase);

// The sex a first name shows: -а/-я and the women's names in -ь are
// women's, except the men's names in -а/-я (Никита, Илья, Лука); names in a
// consonant, -й and other -ь are men's; Unknown otherwise.
Sex SexOfFirstName(std::string_view name);

}  // namespace ks::declension
