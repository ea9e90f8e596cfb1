#include "money/positions.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "base/rucase.h"
#include "money/letters.h"

namespace ks {
namespace {

using Text = std::u32string;
using View = std::u32string_view;

// Endings of cases 2..6 by class; the Latin capitals stand for the word's
// variable letters (see DeclineWordU).
struct ClassEndings {
  size_t cls;
  std::array<View, 5> forms;
};
constexpr std::array<ClassEndings, 8> kEndings = {{
    {0, {U"а", U"у", U"а", U"Oм", U"е"}},      // masculine, consonant ending
    {1, {U"E", U"е", U"у", U"Oй", U"е"}},      // noun in -а
    {2, {U"я", U"ю", U"я", U"ем", U"F"}},      // -й; masculine -ь
    {3, {U"и", U"е", U"ю", U"ей", U"е"}},      // -я
    {4, {U"и", U"и", U"ь", U"ью", U"и"}},      // -ь, not masculine
    {5, {U"и", U"и", U"ю", U"ей", U"и"}},      // -ия
    {7, {U"Oй", U"Oй", U"ую", U"Oй", U"Oй"}},  // adjective -ая
    {8, {U"го", U"му", U"го", U"Gм", U"м"}},   // adjective -ой, -ый, -ий after a hard consonant
}};
constexpr size_t kNotDeclined = 9;

const std::array<View, 5>& EndingsOf(size_t cls) {
  return std::find_if(kEndings.begin(), kEndings.end(), [cls](const ClassEndings& e) { return e.cls == cls; })
      ->forms;
}

// Endings with a fleeting vowel; the position found picks the replacement.
constexpr View kFleeting = U"лец вей бей дец пец мец нец рец вец аец иец ыец бер";

// Words stressed on the ending after ж, ш, ч, щ or ц, which keep о there
// (врачом, продавцом, большой); unstressed ones take е (сторожем,
// китайцем, старшей). An entry of four letters or more also matches the end
// of a longer word (главврач).
constexpr std::array<View, 29> kStressedEndings = {
    U"врач",   U"ткач",    U"трубач", U"скрипач",  U"циркач", U"палач", U"силач",  U"толмач",
    U"паж",    U"торгаш",  U"малыш",  U"продавец", U"кузнец", U"певец", U"боец",   U"борец",
    U"гонец",  U"гребец",  U"жнец",   U"истец",    U"купец",  U"ловец", U"мудрец", U"отец",
    U"пловец", U"стрелец", U"чтец",   U"жилец",    U"большая"};

bool StressedEnding(View word) {
  return std::any_of(kStressedEndings.begin(), kStressedEndings.end(),
                     [word](View e) { return word == e || (e.size() >= 4 && EndsWith(word, e)); });
}

// First parts of hyphenated positions that do not decline: шеф-повара,
// вице-президенту, генерал-майором.
constexpr std::array<View, 24> kFixedFirstParts = {
    U"шеф",     U"вице",    U"экс",   U"обер", U"штаб",  U"унтер",   U"лейб",   U"контр",
    U"генерал", U"премьер", U"камер", U"флаг", U"прима", U"пресс",   U"бизнес", U"бренд",
    U"арт",     U"веб",     U"топ",   U"офис", U"шоу",   U"контент", U"фитнес", U"спорт"};

bool HasRussianLetter(View word) {
  return std::any_of(word.begin(), word.end(),
                     [](char32_t c) { return (c >= U'а' && c <= U'я') || c == U'ё'; });
}

Text DeclineWordU(Text word, int gcase, char32_t mark, int kind) {
  // A hyphenated word declines each part alike, except a fixed first part
  // and one in other letters (IT-директора).
  Text suffix;
  const size_t hyphen = word.find(U'-');
  if (hyphen != Text::npos) {
    const Text head = LowerU32(View(word).substr(0, hyphen));
    const Text tail = DeclineWordU(word.substr(hyphen + 1), gcase, mark, kind);
    const bool fixedHead = !head.empty() && (std::find(kFixedFirstParts.begin(), kFixedFirstParts.end(),
                                                       head) != kFixedFirstParts.end() ||
                                             !HasRussianLetter(head));
    if (fixedHead) return head + U"-" + tail;
    suffix = U"-" + tail;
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
      (Pos(e2, U"ой ый") > 0 && n > 4 && LastLetters(w, 4) != U"опой") || (p > 10 && b == 16) ? 8 : k;
  const size_t otherClass = b == 1 ? 7 : e1 == U"а" ? 1 : kNotDeclined;

  size_t l = k;
  if (kind == 1) {
    const bool undeclinedEnding = Pos(e1, U"оеиую") + Pos(e2, U"их ых аа еа ёа иа оа уа ыа эа юа яа") > 0;
    l = undeclinedEnding ? kNotDeclined : masculineMark ? masculineClass : otherClass;
  }
  if (k == 4 && masculineMark) l = 2;
  if (c == 1 || e1 == U"." || !HasRussianLetter(w) ||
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

  // O: an unstressed о is written е after ж, ш, ч, щ and ц (сторожем,
  // уборщицей, старшей); E: the genitive -ы is -и after г, к, х and the
  // hushing letters (санитарки); F and G: the endings of -ий words.
  const Text joined = stem + s;
  const bool softO = !joined.empty() && OneOf(joined.back(), U"жшчщц") && !StressedEnding(w);
  const View o = softO ? U"е" : U"о";
  const View e = n >= 2 && OneOf(w[n - 2], U"гжкхшчщ") ? U"и" : U"ы";
  const View f = b == 16 ? U"и" : U"е";
  const View g = s == U"е" || b == 16 || (p > 12 && p < 16) ? U"и" : U"ы";

  Text ending;
  for (char32_t letter : EndingsOf(l)[c - 2]) {
    switch (letter) {
      case U'O': ending += o; break;
      case U'E': ending += e; break;
      case U'F': ending += f; break;
      case U'G': ending += g; break;
      default: ending += letter;
    }
  }
  return stem + s + ending + suffix;
}

// How a phrase declines: the declined forms of its first words (the words
// after them stay as written), and whether a blank follows the result. By
// the program's habit a blank follows a phrase that ends in a word it
// declined, except a masculine word in -ий, and a feminine phrase only when
// it is one word.
struct PhrasePlan {
  std::vector<Text> declined;
  bool trailingBlank;
};

bool MasculineAdjective(View w) {
  return (EndsWith(w, U"ий") || EndsWith(w, U"ый") || (EndsWith(w, U"ой") && w.size() > 4)) &&
         !EndsWith(w, U"ющий");
}

// Adjectives before their noun decline with it (старшего научного
// сотрудника); a participle in -ющий governs the words after it, which stay
// (управляющего делами). A noun alone declines by itself; one of three
// letters or fewer after adjectives is taken for an abbreviation and stays.
PhrasePlan MasculinePhrase(const std::vector<Text>& w, int gcase, int nested) {
  size_t adjectives = 0;
  if (nested == 0)
    while (adjectives < w.size() && MasculineAdjective(w[adjectives])) ++adjectives;
  size_t count = adjectives;
  if (adjectives == 0 || (adjectives < w.size() && w[adjectives].size() > 3)) ++count;
  PhrasePlan plan;
  for (size_t i = 0; i < count; ++i) plan.declined.push_back(DeclineWordU(w[i], gcase, U'ч', 1));
  plan.trailingBlank = count == w.size() && !EndsWith(w.back(), U"ий");
  return plan;
}

// Feminine adjectives before their noun decline with it (главной
// медицинской сестры); a participle in -ющая governs the words after it
// (заведующей складом).
PhrasePlan FemininePhrase(const std::vector<Text>& w, int gcase) {
  PhrasePlan plan;
  plan.trailingBlank = w.size() == 1;
  if (EndsWith(w[0], U"ющая")) {
    plan.declined.push_back(DeclineWordU(w[0], gcase, U'1', 1));
    return plan;
  }
  size_t adjectives = 0;
  while (adjectives < w.size() && EndsWith(w[adjectives], U"ая")) ++adjectives;
  for (size_t i = 0; i < adjectives; ++i) plan.declined.push_back(DeclineWordU(w[i], gcase, U'1', 1));
  if (adjectives < w.size())
    plan.declined.push_back(DeclineWordU(w[adjectives], gcase, U'*', adjectives == 0 ? 1 : 0));
  return plan;
}

std::vector<Text> Words(View text) {
  std::vector<Text> words;
  size_t start = 0;
  while (start < text.size()) {
    const size_t blank = std::min(text.find(U' ', start), text.size());
    if (blank > start) words.emplace_back(text.substr(start, blank - start));
    start = blank + 1;
  }
  return words;
}

// Written with one capital at its start, as dictionaries keep positions:
// such a phrase comes back in lower case, to stand inside a sentence.
bool SentenceCase(View text) {
  return !text.empty() && IsUpperLetter(text.front()) &&
         std::none_of(text.begin() + 1, text.end(), IsUpperLetter);
}

}  // namespace

std::string DeclineWord(std::string_view word, int gcase, std::string_view mark, int kind) {
  const Text m = ToU32(mark);
  return ToUtf8(DeclineWordU(ToU32(word), gcase, m.empty() ? U'*' : m.front(), kind));
}

std::string DeclinePhrase(std::string_view text, int gcase, int nested) {
  const Text t = ToU32(text);
  if (t.size() <= 3) return std::string(text);
  const std::vector<Text> written = Words(t);
  if (written.empty()) return {};

  std::vector<Text> lower;
  for (const Text& word : written) lower.push_back(LowerU32(word));
  const bool feminine = EndsWith(lower[0], U"ая") || EndsWith(lower[0], U"а");
  const PhrasePlan plan = feminine ? FemininePhrase(lower, gcase) : MasculinePhrase(lower, gcase, nested);

  Text result;
  for (size_t i = 0; i < written.size(); ++i) {
    if (i > 0) result += U' ';
    result += i < plan.declined.size() ? KeepLetterCase(written[i], plan.declined[i]) : written[i];
  }
  if (plan.trailingBlank) result += U' ';
  return SentenceCase(t) ? RuLower(ToUtf8(result)) : ToUtf8(result);
}

std::string GETPADEGPROF(std::string_view position, int gcase) { return DeclinePhrase(position, gcase, 0); }

}  // namespace ks
