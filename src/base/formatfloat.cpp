// Number pictures ("#,##0.00;(#,##0.00);\"ноль\""); the rules are in format.h.
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/decimaldigits.h"
#include "base/format.h"

namespace ks {
namespace {

constexpr int kMaxFixedIntegerDigits = 18;
constexpr int kMaxExponentDigits = 4;

// One section of a picture, as the items it shows in order.
struct Picture {
  enum class Kind { IntegerPlace, DecimalPlace, Point, Literal, Exponent };
  struct Item {
    Kind kind;
    std::string text = {};  // Literal: the text; Exponent: "E" or "e"
    bool exp_sign = false;  // Exponent: "+" shows the sign of a positive exponent
    int exp_digits = 0;     // Exponent: minimum digits
  };

  std::vector<Item> items;
  int integer_places = 0;
  int decimal_places = 0;
  int required_integer = 0;   // integer digits always shown (up to the leftmost "0")
  int required_decimals = 0;  // decimal digits always shown (up to the rightmost "0")
  bool grouping = false;
  bool scientific = false;

  void AddLiteral(std::string_view text) {
    if (text.empty()) return;
    if (!items.empty() && items.back().kind == Kind::Literal)
      items.back().text += text;
    else
      items.push_back({Kind::Literal, std::string(text)});
  }
};

Picture ParseSection(std::string_view s) {
  Picture pic;
  bool point = false;
  int leftmost_zero = -1;  // index among the integer places
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      const size_t end = std::min(s.find(c, i + 1), s.size());
      pic.AddLiteral(s.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    if (c == '0' || c == '#') {
      if (point) {
        pic.items.push_back({Picture::Kind::DecimalPlace});
        ++pic.decimal_places;
        if (c == '0') pic.required_decimals = pic.decimal_places;
      } else {
        pic.items.push_back({Picture::Kind::IntegerPlace});
        if (c == '0' && leftmost_zero < 0) leftmost_zero = pic.integer_places;
        ++pic.integer_places;
      }
    } else if (c == '.') {
      if (!point) pic.items.push_back({Picture::Kind::Point});
      point = true;
    } else if (c == ',') {
      pic.grouping = true;
    } else if ((c == 'E' || c == 'e') && !pic.scientific && i + 1 < s.size() &&
               (s[i + 1] == '+' || s[i + 1] == '-')) {
      size_t zeros = 0;
      while (i + 2 + zeros < s.size() && s[i + 2 + zeros] == '0') ++zeros;
      pic.items.push_back({Picture::Kind::Exponent, std::string(1, c), s[i + 1] == '+',
                           static_cast<int>(std::min<size_t>(zeros, kMaxExponentDigits))});
      pic.scientific = true;
      i += 2 + zeros;
      continue;
    } else {
      pic.AddLiteral(s.substr(i, 1));
    }
    ++i;
  }
  if (leftmost_zero >= 0) pic.required_integer = pic.integer_places - leftmost_zero;
  return pic;
}

// The positive, negative and zero sections (absent ones empty); a ";"
// inside quotes belongs to the text, and anything after a third ";" is
// ignored.
std::vector<std::string_view> SplitSections(std::string_view picture) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < picture.size() && sections.size() < 3; ++i) {
    const char c = picture[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.push_back(picture.substr(start, i - start));
      start = i + 1;
    }
  }
  if (sections.size() < 3) sections.push_back(picture.substr(start));
  sections.resize(3);
  return sections;
}

// Writes `d` (already rounded and, for scientific pictures, scaled so that
// it has `integer_places` integer digits) through the picture.
std::string Render(const Picture& pic, const DecimalDigits& d, bool minus, int exp10,
                   const FormatSettings& settings) {
  std::string out = minus ? "-" : "";
  const auto put_integer_digit = [&](int power) {
    out += d.DigitAt(power);
    if (pic.grouping && power > 0 && power % 3 == 0) out += settings.thousand_separator;
  };
  const int shown_integer = std::max(std::max(d.exponent, 0), pic.required_integer);
  int shown_decimals = pic.required_decimals;
  for (int k = pic.decimal_places; k > shown_decimals; --k)
    if (d.DigitAt(-k) != '0') shown_decimals = k;

  int integer_place = 0, decimal_place = 0;
  for (const Picture::Item& item : pic.items) {
    switch (item.kind) {
      case Picture::Kind::IntegerPlace: {
        const int power = pic.integer_places - 1 - integer_place++;
        // Digits beyond the picture's places go before its first place.
        const int top = integer_place == 1 ? shown_integer - 1 : power;
        for (int p = top; p >= power; --p)
          if (p < shown_integer) put_integer_digit(p);
        break;
      }
      case Picture::Kind::DecimalPlace:
        if (++decimal_place <= shown_decimals) out += d.DigitAt(-decimal_place);
        break;
      case Picture::Kind::Point:
        if (pic.integer_places == 0)
          for (int p = shown_integer - 1; p >= 0; --p) put_integer_digit(p);
        if (shown_decimals > 0) out += settings.decimal_separator;
        break;
      case Picture::Kind::Literal: out += item.text; break;
      case Picture::Kind::Exponent: {
        out += item.text;
        if (exp10 < 0)
          out += '-';
        else if (item.exp_sign)
          out += '+';
        std::string digits = std::to_string(std::abs(exp10));
        if (static_cast<int>(digits.size()) < item.exp_digits)
          digits.insert(0, item.exp_digits - digits.size(), '0');
        out += digits;
        break;
      }
    }
  }
  return out;
}

}  // namespace

std::string FormatFloat(std::string_view picture, double value, const FormatSettings& settings) {
  const std::string& separator = settings.decimal_separator;
  if (picture.empty() || !std::isfinite(value)) return FloatToStr(value, separator);
  const std::vector<std::string_view> sections = SplitSections(picture);
  // A missing negative or zero section falls back to the positive one.
  const auto pick = [&](size_t index) { return sections[index].empty() ? 0 : index; };

  DecimalDigits d = DecimalDigits::Of(value);
  size_t section = d.IsZero() ? pick(2) : d.negative ? pick(1) : 0;
  if (sections[section].empty()) return FloatToStr(value, separator);
  Picture pic = ParseSection(sections[section]);

  int exp10 = 0;
  if (pic.scientific) {
    d.RoundToSignificant(std::max(pic.integer_places + pic.decimal_places, 1));
    if (!d.IsZero()) {
      exp10 = d.exponent - pic.integer_places;
      d.exponent = pic.integer_places;
    }
  } else {
    d.RoundToDecimals(pic.decimal_places);
    if (d.IsZero() && section != pick(2)) {  // shows as zero: the zero section's turn
      section = pick(2);
      pic = ParseSection(sections[section]);
    }
    if (d.exponent > kMaxFixedIntegerDigits) return FloatToStr(value, separator);
  }
  return Render(pic, d, d.negative && section == 0, exp10, settings);
}

std::string FormatFloat(std::string_view picture, double value) {
  return FormatFloat(picture, value, SystemFormat());
}

}  // namespace ks
