#include "dictionaries/controlkeys.h"

#include <array>
#include <string>

#include "base/codepage.h"

namespace ks {
namespace {

bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// (sum of digit * weight) mod 11 mod 10 over the first weights.size() digits.
template <size_t N>
int InnDigit(std::string_view digits, const std::array<int, N>& weights) {
  int sum = 0;
  for (size_t i = 0; i < N; ++i) sum += (digits[i] - '0') * weights[i];
  return sum % 11 % 10;
}

// The digit a clearing-currency letter stands for in place 6 of an account.
int ClearingLetterDigit(char32_t c) {
  static constexpr std::pair<char32_t, int> kLetters[] = {{U'А', 0}, {U'В', 1}, {U'С', 2}, {U'Е', 3},
                                                          {U'Н', 4}, {U'К', 5}, {U'М', 6}, {U'Р', 7},
                                                          {U'Т', 8}, {U'Х', 9}};
  for (const auto& [letter, digit] : kLetters)
    if (letter == c) return digit;
  return 0;
}

std::u32string Chars(std::string_view utf8) {
  std::u32string out;
  for (size_t pos = 0; pos < utf8.size();) out += DecodeUtf8(utf8, pos);
  return out;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

}  // namespace

bool InnValid(std::string_view inn) {
  if (!AllDigits(inn)) return false;
  if (inn.size() == 10) return InnDigit(inn, std::array{2, 4, 10, 3, 5, 9, 4, 6, 8}) == inn[9] - '0';
  if (inn.size() == 12)
    return InnDigit(inn, std::array{7, 2, 4, 10, 3, 5, 9, 4, 6, 8}) == inn[10] - '0' &&
           InnDigit(inn, std::array{3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8}) == inn[11] - '0';
  return false;
}

bool KppFormValid(std::string_view kpp) {
  if (kpp.size() != 9) return false;
  for (size_t i = 0; i < kpp.size(); ++i) {
    const char c = kpp[i];
    const bool digit = c >= '0' && c <= '9';
    const bool latin = c >= 'A' && c <= 'Z';
    if (!(digit || ((i == 4 || i == 5) && latin))) return false;
  }
  return true;
}

AccountCheck CheckAccount(std::string_view bik_text, std::string_view account_text, AccountKind kind) {
  const std::u32string bik = Chars(bik_text);
  const std::u32string account = Chars(account_text);
  if (bik.size() != 9 || account.size() != 20) return AccountCheck::NotChecked;
  for (char32_t c : bik)
    if (!IsDigit(c)) return AccountCheck::Invalid;

  std::u32string prefix = bik.substr(6, 3);
  if (kind == AccountKind::Correspondent || prefix == U"000" || prefix == U"001" || prefix == U"002")
    prefix = U"0" + bik.substr(4, 2);

  std::array<int, 23> digits{};
  for (size_t i = 0; i < 3; ++i) digits[i] = static_cast<int>(prefix[i] - U'0');
  for (size_t i = 0; i < 20; ++i) {
    const char32_t c = account[i];
    if (IsDigit(c))
      digits[3 + i] = static_cast<int>(c - U'0');
    else if (i == 5)
      digits[3 + i] = ClearingLetterDigit(c);
    else
      return AccountCheck::Invalid;
  }
  const int key = digits[3 + 8];
  digits[3 + 8] = 0;
  static constexpr int kWeights[] = {7, 1, 3};
  int sum = 0;
  for (size_t i = 0; i < digits.size(); ++i) sum += digits[i] * kWeights[i % 3] % 10;
  return (sum % 10) * 3 % 10 == key ? AccountCheck::Valid : AccountCheck::Invalid;
}

std::vector<std::pair<int, int>> AccountHighlight(int length) {
  std::vector<std::pair<int, int>> out;
  for (auto [first, last] : {std::pair{5, 10}, std::pair{15, 20}})
    if (length > first) out.emplace_back(first, std::min(last, length));
  return out;
}

std::string InnWarning(std::string_view inn) {
  if (inn.empty() || InnValid(inn)) return {};
  const bool digits = inn.find_first_not_of("0123456789") == std::string::npos;
  if (!digits || (inn.size() != 10 && inn.size() != 12)) return "ИНН должен состоять из 10 или 12 цифр";
  return "контрольное число ИНН не совпадает";
}

std::string KppWarning(std::string_view kpp) {
  if (kpp.empty() || KppFormValid(kpp)) return {};
  return "КПП должен состоять из 9 цифр (в 5-м и 6-м знаках допускаются латинские буквы)";
}

std::string AccountWarning(std::string_view bik, std::string_view account, AccountKind kind) {
  if (CheckAccount(bik, account, kind) != AccountCheck::Invalid) return {};
  if (bik.find_first_not_of("0123456789") != std::string::npos) return "БИК должен состоять из 9 цифр";
  return "контрольный ключ не совпадает с БИК";
}

}  // namespace ks
