#include "money/declension/fio.h"

#include "base/codepage.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "money/declension/firstname.h"
#include "money/declension/patronymic.h"
#include "money/declension/surname.h"
#include "money/textformat.h"

namespace ks {
namespace {

bool ValidCase(int gcase) { return gcase >= 1 && gcase <= 6; }

std::string FirstLetter(std::string_view text) {
  if (text.empty()) return {};
  size_t pos = 0;
  DecodeUtf8(text, pos);
  return std::string(text.substr(0, pos));
}

}  // namespace

FioParts SplitFio(std::string_view text) {
  FioParts parts;
  const size_t first = text.find(';');
  parts.surname = Trim(text.substr(0, first));
  if (first == std::string_view::npos) return parts;
  const std::string_view rest = text.substr(first + 1);
  const size_t second = rest.find(';');
  parts.firstName = Trim(rest.substr(0, second));
  if (second != std::string_view::npos) parts.patronymic = Trim(rest.substr(second + 1));
  return parts;
}

std::string JoinFio(const FioParts& parts) {
  std::string out;
  for (const std::string* part : {&parts.surname, &parts.firstName, &parts.patronymic}) {
    if (part->empty()) continue;
    if (!out.empty()) out += ' ';
    out += *part;
  }
  return out;
}

Sex GuessSex(const FioParts& parts) {
  for (Sex sex : {declension::SexOfPatronymic(parts.patronymic), declension::SexOfFirstName(parts.firstName),
                  declension::SexOfSurname(parts.surname)})
    if (sex != Sex::Unknown) return sex;
  return Sex::Male;
}

FioParts DeclineFio(const FioParts& parts, int gcase, Sex sex) {
  if (!ValidCase(gcase)) throw Exception("Падеж должен быть числом от 1 до 6, а не " + std::to_string(gcase));
  if (sex == Sex::Unknown) sex = GuessSex(parts);
  return {declension::DeclineSurname(parts.surname, sex, gcase),
          declension::DeclineFirstName(parts.firstName, sex, gcase),
          declension::DeclinePatronymic(parts.patronymic, gcase)};
}

std::string GetFIOPadeg(const FioParts& parts, bool masculine, int gcase) {
  if (!ValidCase(gcase)) return {};
  return JoinFio(DeclineFio(parts, gcase, masculine ? Sex::Male : Sex::Female));
}

std::string GetFIOPadegAS(const FioParts& parts, int gcase) {
  if (!ValidCase(gcase)) return {};
  return JoinFio(DeclineFio(parts, gcase, Sex::Unknown));
}

std::string GETFIOPADEG(std::string_view fio, int gcase, bool masculine) {
  return GetFIOPadeg(SplitFio(fio), masculine, gcase);
}

std::string GETFIOPADEGAS(std::string_view fio, int gcase) { return GetFIOPadegAS(SplitFio(fio), gcase); }

std::string GETFIOPADEGDB(const FioParts& person, int gcase, std::string_view format) {
  if (!ValidCase(gcase)) return {};
  const FioParts declined = DeclineFio(person, gcase, Sex::Unknown);
  return FormatTexts(format.empty() ? "%0:s" : format,
                     {JoinFio(declined), declined.surname, declined.firstName, declined.patronymic,
                      FirstLetter(declined.firstName), FirstLetter(declined.patronymic)});
}

}  // namespace ks
