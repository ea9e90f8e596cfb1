/*
 * Converts between day serials and QDate: no serial gives an invalid QDate, and an invalid date or
 * one TryEncodeDate rejects gives nullopt.
 */
#include "forms/widgets/qtconv.h"

#include "base/date.h"

namespace ks {

QDate ToQDate(std::optional<double> serial) {
  if (!serial) return {};
  const YMD d = DecodeDate(*serial);
  return QDate(d.year, d.month, d.day);
}

std::optional<double> FromQDate(const QDate& date) {
  if (!date.isValid()) return std::nullopt;
  const std::optional<int> serial = TryEncodeDate(date.year(), date.month(), date.day());
  if (!serial) return std::nullopt;
  return static_cast<double>(*serial);
}

}  // namespace ks
