#include "money/positions.h"

#include <array>
#include <cstdlib>

#include "base/rucase.h"
#include "money/letters.h"

namespace ks {
namespace {

using Text = std::u32string;
using View = std::u32string_view;

// Endings of cases 2..6 by class; the Latin capitals D, E, F and G stand
// for the word's variable letters.
constexpr std::array<std::array<View, 5>, 9> kEndings = {{
    {U"а", U"у", U"а", U"Dм", U"е"},      // 0 masculine, consonant ending
    {U"E", U"е", U"у", U"ой", U"е"},      // 1 -а after п д ц ш б т г к
    {U"я", U"ю", U"я", U"ем", U"F"},      // 2 -й; masculine -ь
    {U"и", U"е", U"ю", U"ей", U"е"},      // 3 -я
    {U"и", U"и", U"ь", U"ью", U"и"},      // 4 -ь, not masculine
    {U"и", U"и", U"ю", U"ей", U"и"},      // 5 -ия
    {U"ой", U"ой", U"у", U"ой", U"ой"},   // 6 other -а
    {U"ой", U"ой", U"ую", U"ой", U"ой"},  // 7 adjective -ая
    {U"го", U"му", U"го", U"Gм", U"м"},   // 8 adjective -ой, -ый, -ий after a hard consonant
}};
constexpr int kNotDeclined = 9;

// Endings with a fleeting vowel; the position found picks the replacement.
constexpr View kFleeting = U"лец вей бей дец пец мец нец рец вец аец иец ыец бер";

Text DeclineWordU(Text word, int gcase, char32_t mark, int kind) {
  // A hyphenated word declines each part alike.
  Text suffix;
  const size_t hyphen = word.find(U'-');
  if (hyphen != Text::npos) {
    suffix = U"-" + DeclineWordU(word.substr(hyphen + 1), gcase, mark, kind);
    word.resize(hyphen);
  }
  if (word.empty()) return {};

  const Text w = LowerU32(word);
  const size_t n = w.size();
  const View e3 = LastLetters(w, 3), e2 = LastLetters(w, 2), e1 = LastLetters(w, 1);
  const int c = std::abs(gcase);
  const bool masculineMark = mark == U'ч';

  const size_t b = Pos(e2, U"ая ия ел ок яц ий па да ца ша ба та га ка");
  const size_t p = Pos(e3.substr(0, 1), U"аеёийоуэюяжнгхкчшщ");
  const size_t k = b == 4 ? 5 : Pos(e1, U"айяь");
  const size_t masculineClass =
      (Pos(e2, U"ой ый") > 0 && n > 4 && LastLetters(w, 4) != U"опой") || (p > 10 && b == 16)
          ? 8
          : k;
  const size_t otherClass = b == 1 ? 7 : e1 == U"а" ? (b > 18 ? 1 : 6) : 9;

  size_t l = k;
  if (kind == 1) {
    const bool undeclinedEnding =
        Pos(e1, U"оеиую") + Pos(e2, U"их ых аа еа ёа иа оа уа ыа эа юа яа") > 0;
    l = undeclinedEnding ? kNotDeclined : masculineMark ? masculineClass : otherClass;
  }
  if (k == 4 && masculineMark) l = 2;
  if (c == 1 || e1 == U"." ||
      Pos(e1, masculineMark ? U"оиеу" : U"оиеубвгджзклмнпрстфхцчшщъ") > 0 ||
      (kind == 1 && Pos(e3, U"мия мяэ лия кия жая лея") > 0))
    l = kNotDeclined;
  if (l == kNotDeclined || c < 2 || c > 6) return w + suffix;

  // The fleeting vowel: what replaces the cut letters.
  const size_t m = Pos(e3, kFleeting);
  Text r = b == 7    ? U"л"
           : b == 10 ? U"к"
           : b == 13 ? U"йц"
           : m == 0  ? U""
           : m == 1  ? U"ьц"
           : m < 12  ? U"ь"
           : m < 37  ? U"ц"
           : m < 49  ? U"йц"
                     : U"р";
  const char32_t fourth = n >= 4 ? w[n - 4] : w[0];
  if (!OneOf(fourth, U"аеёийоуэюя") && m != 45 && (p == 0 || p > 11)) r.clear();
  if (w == U"лев") r = U"ьв";

  const View v = p > 15 || Pos(e3, U"жий ний") > 0 ? U"е" : U"о";
  const Text s = l == 8 && c != 5 ? Text(v) : r;
  const size_t cut = l > 6 || !s.empty() ? 2 : l > 0 ? 1 : 0;
  const Text stem = w.substr(0, n > cut ? n - cut : 0);

  const View d = e1 == U"в" || e1 == U"н" ? U"ы" : e1 == U"ч" ? U"е" : U"о";
  const View e = n >= 2 && OneOf(w[n - 2], U"гжкхш") ? U"и" : U"ы";
  const View f = b == 16 ? U"и" : U"е";
  const View g = s == U"е" || b == 16 || (p > 12 && p < 16) ? U"и" : U"ы";

  Text ending;
  for (char32_t letter : kEndings[l][c - 2]) {
    switch (letter) {
      case U'D': ending += d; break;
      case U'E': ending += e; break;
      case U'F': ending += f; break;
      case U'G': ending += g; break;
      default: ending += letter;
    }
  }
  return stem + s + ending + suffix;
}

}  // namespace

std::string DeclineWord(std::string_view word, int gcase, std::string_view mark, int kind) {
  const Text m = ToU32(mark);
  return ToUtf8(DeclineWordU(ToU32(word), gcase, m.empty() ? U'*' : m.front(), kind));
}

std::string DeclinePhrase(std::string_view text, int gcase, int nested) {
  Text t = ToU32(text);
  if (t.size() <= 3) return std::string(text);
  while (!t.empty() && t.back() == U' ') t.pop_back();

  const size_t blank = t.find(U' ');
  const Text first = t.substr(0, blank);
  const Text rest = blank == Text::npos ? Text() : t.substr(blank + 1);
  const View e2 = LastLetters(first, 2);
  const bool adjective =
      Pos(e2, U"ая ий ый") > 0 && LastLetters(first, 4) != U"ющий" && nested == 0;
  const char32_t mark = adjective ? U'1' : U'*';

  Text result;
  if (e2 == U"ая" || EndsWith(first, U"а")) {
    result = DeclineWordU(first, gcase, mark, 1) + U" " + DeclineWordU(rest, gcase, U'*', 0);
  } else {
    const Text declinedRest = adjective ? ToU32(DeclinePhrase(ToUtf8(rest), gcase, 1)) : rest;
    result = DeclineWordU(first, gcase, U'ч', 1);
    if (!(e2 == U"ий" && blank == Text::npos)) result += U" " + declinedRest;
  }
  return RuLower(ToUtf8(result));
}

std::string GETPADEGPROF(std::string_view position, int gcase) {
  return DeclinePhrase(position, gcase, 0);
}

}  // namespace ks
