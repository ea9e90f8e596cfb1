// The name decliner's front end: a full name (surname, first name,
// patronymic) in any of the six cases, and the report functions built on it.
//
// The decliner is our own, written from Russian grammar; it needs
// no outside library. The sex is given or guessed from the patronymic, then
// the first name, then the surname (men's when nothing tells). A missing
// part stays missing; the letter case of every part is kept.
#pragma once

#include <string>
#include <string_view>

#include "money/declension/sex.h"

namespace ks {

struct FioParts {
  std::string surname, firstName, patronymic;
};

// "Фамилия;Имя;Отчество": split at the first ";" into the surname and a
// remainder, the remainder at its first ";" into the first name and the
// patronymic; a missing part is empty. Blanks around each part are dropped.
FioParts SplitFio(std::string_view text);

// The parts joined by single blanks, missing parts left out.
std::string JoinFio(const FioParts& parts);

Sex GuessSex(const FioParts& parts);

// Every part in case `gcase` (1..6; throws ks::Exception otherwise). Sex
// Unknown is guessed.
FioParts DeclineFio(const FioParts& parts, int gcase, Sex sex);

// The two entry points of a name-declension library: the declined full name,
// or an empty text for a case outside 1..6. GetFIOPadeg takes the sex
// (true: masculine), GetFIOPadegAS finds it itself.
std::string GetFIOPadeg(const FioParts& parts, bool masculine, int gcase);
std::string GetFIOPadegAS(const FioParts& parts, int gcase);

// The report functions over a "Фамилия;Имя;Отчество" text.
std::string GETFIOPADEG(std::string_view fio, int gcase, bool masculine);
std::string GETFIOPADEGAS(std::string_view fio, int gcase);

// The report function for an employee, given his name as stored (SCNDNAME,
// FSTNAME, LASTNAME) and the format already evaluated; an empty format is
// "%0:s". The format's arguments: %0 the declined full name, %1 the
// surname, %2 the first name, %3 the patronymic, %4 and %5 the first letters
// of the first name and the patronymic. The declined parts are taken as
// they are, so a surname of several words stays whole in %1 and a missing
// part leaves its argument empty. Empty for a case outside 1..6; throws
// EConvertError for a malformed format.
std::string GETFIOPADEGDB(const FioParts& person, int gcase, std::string_view format);

}  // namespace ks
