// Control keys of Russian requisites, as published by the tax service and
// the Bank of Russia.
//
//   taxpayer number (INN): 10 digits with one control digit, 12 digits with
//     two; weights below, (sum mod 11) mod 10;
//   KPP: no control key; 9 characters, digits except places 5-6, which may
//     also be capital Latin letters;
//   account against BIK: weights 7 1 3 over 23 digits (the last three BIK
//     digits, or "0" and BIK digits 5-6 for a settlement centre and for a
//     correspondent account, then the 20-digit account), products mod 10,
//     key = (sum mod 10) * 3 mod 10 in place 9 of the account (counted as 0).
#pragma once

#include <string>

#include <string_view>
#include <utility>
#include <vector>

namespace ks {

bool InnValid(std::string_view inn);
bool KppFormValid(std::string_view kpp);

enum class AccountKind { Settlement, Correspondent };
enum class AccountCheck { NotChecked, Valid, Invalid };

// Checked only for a 9-character BIK and an account of exactly 20
// characters. Place 6 of the account may hold a clearing-currency letter
// (А 0, В 1, С 2, Е 3, Н 4, К 5, М 6, Р 7, Т 8, Х 9, any other letter 0);
// any other non-digit makes the account invalid. Texts are UTF-8.
AccountCheck CheckAccount(std::string_view bik, std::string_view account, AccountKind kind);

// The character ranges [first, last) drawn in green in a valid (or
// unchecked) account: places 6-10 and 16-20, as far as the text reaches.
std::vector<std::pair<int, int>> AccountHighlight(int length);

// Why a number fails its check, in words for a tooltip; empty when it
// passes or is empty.
std::string InnWarning(std::string_view inn);
std::string KppWarning(std::string_view kpp);
std::string AccountWarning(std::string_view bik, std::string_view account, AccountKind kind);

}  // namespace ks
