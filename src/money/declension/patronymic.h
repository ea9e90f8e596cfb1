// Russian patronymics by case: -ович, -евич, -ич (Иванович, Кузьмич) and
// -овна, -евна, -ична (Ивановна, Ильинична). A patronymic with оглы, улы,
// кызы or гызы (Ахмед оглы) and any other form stays as written.
#pragma once

#include <string>
#include <string_view>

#include "money/declension/sex.h"

namespace ks::declension {

// The form of the patronymic decides its declension; case 1..6.
std::string DeclinePatronymic(std::string_view patronymic, int gcase);

// Male for -ич, оглы and улы; Female for -на, кызы and гызы; else Unknown.
Sex SexOfPatronymic(std::string_view patronymic);

}  // namespace ks::declension
