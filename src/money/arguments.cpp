#include "money/arguments.h"

#include <cmath>

#include "base/errors.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "base/rucase.h"

namespace ks {

double ParseAmount(std::string_view text) {
  const std::optional<double> amount = ParseFloat(text);
  if (!amount || !std::isfinite(*amount))
    throw EConvertError("\"" + std::string(text) + "\" не является суммой");
  return *amount;
}

int ParseCaseNumber(std::string_view text) {
  const std::optional<int64_t> number = ParseInt(text);
  if (!number || *number < 1 || *number > 6)
    throw EConvertError("Падеж должен быть числом от 1 до 6, а не \"" + std::string(text) + "\"");
  return static_cast<int>(*number);
}

Sex ParseSex(std::string_view text) {
  const std::string sex = RuLower(Trim(text));
  if (sex == "m" || sex == "м") return Sex::Male;
  if (sex == "f" || sex == "ж") return Sex::Female;
  if (sex.empty() || sex == "u") return Sex::Unknown;
  throw EConvertError("Пол должен быть m (мужской), f (женский) или u (неизвестен), а не \"" +
                      std::string(text) + "\"");
}

}  // namespace ks
