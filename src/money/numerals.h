// Russian cardinal numerals: the words of a whole number and the plural
// form of the word it counts. Both amount spellers build on these.
#pragma once

#include <cstdint>
#include <string>

namespace ks {

enum class Gender { Masculine, Feminine };

// The three forms of a counted word: A after 1 (рубль, тысяча), C after
// 2, 3, 4 (рубля, тысячи), B after everything else (рублей, тысяч). The
// last digit decides; a last-two-digit value from 10 to 19 takes B.
enum class PluralForm { A, C, B };
PluralForm PluralFormOf(uint64_t n);

// A counted word in its three forms.
struct WordForms {
  std::string a, c, b;
  const std::string& For(uint64_t n) const;
};

// The largest number spelled: fifteen digits.
constexpr uint64_t kMaxSpelledNumber = 999'999'999'999'999;

// The words of n in lower case, without a counted word: groups of three
// digits from trillions down, thousands feminine, the units group in
// `unitsGender`, the others masculine, all-zero groups left out; 0 is
// "ноль". Words are separated by single blanks. Throws ks::Exception above
// kMaxSpelledNumber.
std::string SpellInteger(uint64_t n, Gender unitsGender);

}  // namespace ks
