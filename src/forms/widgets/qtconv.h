// Conversions between the core's values and Qt's: UTF-8 texts and
// QStrings, day serials (30.12.1899 = 0) and QDates.
#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <string>

namespace ks {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

// The date of a day serial (its whole-day part); an invalid QDate for none.
QDate ToQDate(std::optional<double> serial);
// The day serial of a date; nullopt for an invalid (empty) date.
std::optional<double> FromQDate(const QDate& date);

}  // namespace ks
