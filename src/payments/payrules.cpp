/*
 * Parses the rule-data texts into PayRuleData, keeps one parsed copy per rule set, and checks an
 * order's tax fields against it. A text is split into "[section]" blocks of numbered lines,
 * skipping blank lines and lines starting with #. Each section is read as NAME=VALUE pairs,
 * tab-separated columns or bare numbers, and a malformed line throws an Exception with its line
 * number. PayRules parses both texts on its first call. The rule-set helpers convert between the
 * enum, its name and the values in the settings or a stored order. CheckTaxFields collects finding
 * messages instead of throwing.
 */
#include "payments/payrules.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

#include "base/date.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/textlines.h"

namespace ks {

// These supply the raw text for each rule set; PayRules passes it to ParsePayRuleData.
std::string_view PayRules2008Resource();
std::string_view PayRules2026Resource();

namespace {

// One "[section]" of a data file: its lines in order, with their numbers.
struct Line {
  // A one-based line number that counts blank and comment lines too, so messages point at the real
  // line of the text.
  int number;
  std::string text;
};
using Sections = std::map<std::string, std::vector<Line>, std::less<>>;

Sections SplitSections(std::string_view text) {
  Sections sections;
  std::vector<Line>* current = nullptr;
  int number = 0;
  for (const std::string& raw : SplitLines(text)) {
    ++number;
    // Only trailing space is trimmed, so an indented "[x]" or "#" line counts as a value, not a
    // header or a comment.
    const std::string line = TrimRight(raw);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      // A header that repeats an earlier one appends to that section's existing lines.
      current = &sections[line.substr(1, line.size() - 2)];
      continue;
    }
    // A value line that appears before any header throws an error.
    if (!current) throw Exception("Строка " + std::to_string(number) + ": значение вне раздела");
    current->push_back({number, line});
  }
  return sections;
}

// Declared noreturn so that callers can use it on paths that would otherwise need a value.
[[noreturn]] void Fault(const Line& line, const std::string& what) {
  throw Exception("Строка " + std::to_string(line.number) + ": " + what);
}

const std::vector<Line>& Section(const Sections& s, std::string_view name) {
  // A missing section reads as empty, which makes every section optional. The static keeps the
  // returned reference valid.
  static const std::vector<Line> kNone;
  auto it = s.find(name);
  return it == s.end() ? kNone : it->second;
}

// NAME=VALUE lines of a section.
std::map<std::string, std::string, std::less<>> Pairs(const Sections& s, std::string_view name) {
  std::map<std::string, std::string, std::less<>> pairs;
  for (const Line& line : Section(s, name)) {
    // The text is split at the first '=', so a value may itself contain '='. A repeated key keeps
    // its last value.
    const size_t eq = line.text.find('=');
    if (eq == std::string::npos) Fault(line, "нет знака =");
    pairs[line.text.substr(0, eq)] = line.text.substr(eq + 1);
  }
  return pairs;
}

std::string Take(const std::map<std::string, std::string, std::less<>>& pairs, std::string_view key) {
  auto it = pairs.find(key);
  // A missing key reads as an empty string.
  return it == pairs.end() ? std::string() : it->second;
}

// Tab-separated columns; the last one may be empty.
std::vector<std::string> Columns(const Line& line, size_t count) {
  std::vector<std::string> cols = SplitText(line.text, "\t");
  // A line with one column fewer than expected gets an empty last column; for example, 3 of 4
  // becomes 4.
  if (cols.size() == count - 1) cols.emplace_back();
  if (cols.size() != count) Fault(line, "ожидается полей: " + std::to_string(count));
  return cols;
}

int Number(const Line& line, std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: an empty text, a trailing space or a leading '+' all fault.
  if (ec != std::errc() || end != text.data() + text.size()) Fault(line, "не число: " + std::string(text));
  return value;
}

NewOrderDefaults Defaults(const Sections& s, std::string_view name) {
  const auto pairs = Pairs(s, name);
  // Positional initialisation: the values go to NewOrderDefaults in this order.
  return {Take(pairs, "STATE"), Take(pairs, "PAYKIND"), Take(pairs, "PAYORD"), Take(pairs, "PAYTYPE")};
}

std::vector<PayCodeItem> CodeList(const Sections& s, std::string_view name) {
  std::vector<PayCodeItem> items;
  for (const Line& line : Section(s, name)) {
    auto cols = Columns(line, 2);
    items.push_back({cols[0], cols[1]});
  }
  return items;
}

std::vector<PayBase> Bases(const Sections& s) {
  static const std::map<std::string, PeriodKind, std::less<>> kKinds = {
      {"P", PeriodKind::Period}, {"D", PeriodKind::Date}, {"N", PeriodKind::None}};
  std::vector<PayBase> bases;
  for (const Line& line : Section(s, "bases")) {
    auto cols = Columns(line, 4);
    auto kind = kKinds.find(cols[1]);
    // The kind must be P, D or N, and the flag Z or T. Z marks a base whose document number (field
    // 108) must be "0".
    if (kind == kKinds.end() || (cols[2] != "Z" && cols[2] != "T")) Fault(line, "неверный вид основания");
    bases.push_back({cols[0], kind->second, cols[2] == "Z", cols[3]});
  }
  return bases;
}

std::vector<PayPeriod> Periods(const Sections& s) {
  std::vector<PayPeriod> periods;
  for (const Line& line : Section(s, "periods")) {
    auto cols = Columns(line, 4);
    PayPeriod p{cols[0], Number(line, cols[1]), Number(line, cols[2]), cols[3]};
    // Numbers run from 0 to 99 with min ≤ max, matching the two-digit middle part that IsPeriod
    // reads.
    if (p.min_number < 0 || p.max_number > 99 || p.min_number > p.max_number) Fault(line, "неверные номера");
    periods.push_back(std::move(p));
  }
  return periods;
}

std::optional<EnpRequisites> Enp(const Sections& s) {
  // Present only when an [enp] header appears. A header with no lines still gives requisites, with
  // every value empty.
  if (!s.contains("enp")) return std::nullopt;
  const auto p = Pairs(s, "enp");
  return EnpRequisites{Take(p, "STATE"),    Take(p, "CLASSCODE"),    Take(p, "OKATCODE"),
                       Take(p, "BASE"),     Take(p, "PERIOD"),       Take(p, "NUM"),
                       Take(p, "DOCDATE"),  Take(p, "PAYKIND"),      Take(p, "CODE"),
                       Take(p, "PAYEE"),    Take(p, "PAYEEINN"),     Take(p, "PAYEEKPP"),
                       Take(p, "PAYEEBIK"), Take(p, "PAYEEACCOUNT"), Take(p, "PAYEECORRACCOUNT")};
}

bool AllDigits(std::string_view s) {
  // An empty string is not counted as digits.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// dd.mm.yyyy naming a real day.
bool IsDate(std::string_view s) { return s.size() == 10 && ParseDMY(s).has_value(); }

template <class Item>
const Item* FindCode(const std::vector<Item>& items, std::string_view code) {
  // The first item with an exactly equal code; the pointer refers into the vector passed in.
  for (const Item& item : items)
    if (item.code == code) return &item;
  return nullptr;
}

// Field 107 as a tax period: КВ.03.2026 (ГД.00.2026), the period's numbers.
bool IsPeriod(const PayRuleData& rules, std::string_view s) {
  const std::vector<std::string> parts = SplitText(s, ".");
  if (parts.size() != 3 || parts[1].size() != 2 || parts[2].size() != 4) return false;
  const PayPeriod* period = FindCode(rules.periods, parts[0]);
  // The digit check comes before std::stoi, so stoi never sees a non-numeric part. For example,
  // "03" gives 3, which must lie within that period's min..max.
  if (!period || !AllDigits(parts[1]) || !AllDigits(parts[2])) return false;
  const int number = std::stoi(parts[1]);
  return number >= period->min_number && number <= period->max_number;
}

}  // namespace

// Every set other than Y2008 is named "2026".
std::string_view PayRuleSetName(PayRuleSet set) { return set == PayRuleSet::Y2008 ? "2008" : "2026"; }

std::optional<PayRuleSet> ParsePayRuleSet(std::string_view text) {
  // Surrounding whitespace is ignored; any other text gives no set.
  const std::string t = Trim(text);
  if (t == "2008") return PayRuleSet::Y2008;
  if (t == "2026") return PayRuleSet::Y2026;
  return std::nullopt;
}

PayRuleSet DefaultPayRuleSet(const SettingsImage& settings) {
  // Both a missing key and an unrecognised value give the 2026 rules.
  return ParsePayRuleSet(settings.ReadString("DEFAULTS", "PAYRULES", "2026")).value_or(PayRuleSet::Y2026);
}

PayRuleSet StoredPayRuleSet(std::string_view payrules_value) {
  // An empty or unknown stored value means 2008, so an order stored without PAYRULES keeps the
  // older rules.
  return ParsePayRuleSet(payrules_value).value_or(PayRuleSet::Y2008);
}

PayRuleData ParsePayRuleData(std::string_view text) {
  const Sections s = SplitSections(text);
  PayRuleData data;
  // Source lines are joined with newlines, with none at the end.
  for (const Line& line : Section(s, "source")) data.source += (data.source.empty() ? "" : "\n") + line.text;
  data.payorder = Defaults(s, "new.payorder");
  data.payreq = Defaults(s, "new.payreq");
  // Each VAT line must be a whole number; it is stored as a double.
  for (const Line& line : Section(s, "vat")) data.vat_rates.push_back(Number(line, line.text));
  const auto okato = Pairs(s, "okato");
  data.okato_caption = Take(okato, "CAPTION");
  for (const std::string& n : SplitText(Take(okato, "LENGTHS"), ","))
    if (!n.empty()) data.okato_lengths.push_back(static_cast<size_t>(std::stoul(n)));
  data.statuses = CodeList(s, "statuses");
  data.bases = Bases(s);
  data.periods = Periods(s);
  data.pay_kinds = CodeList(s, "paykinds");
  data.enp = Enp(s);
  return data;
}

const PayRuleData& PayRules(PayRuleSet set) {
  // Both sets are parsed together on the first call. If a parse throws, the statics stay
  // uninitialised and the next call tries again.
  static const PayRuleData k2008 = ParsePayRuleData(PayRules2008Resource());
  static const PayRuleData k2026 = ParsePayRuleData(PayRules2026Resource());
  return set == PayRuleSet::Y2008 ? k2008 : k2026;
}

std::string PayListItem(const PayCodeItem& item) {
  // For example, code "01" with text "x" gives "01 (x)"; an empty text gives "01" alone.
  return item.text.empty() ? item.code : item.code + " (" + item.text + ")";
}
std::string PayListItem(const PayBase& item) { return PayListItem(PayCodeItem{item.code, item.text}); }
std::string PayListItem(const PayPeriod& item) { return PayListItem(PayCodeItem{item.code, item.text}); }

NewOrderDefaults NewPayOrderDefaults(PayRuleSet set) { return PayRules(set).payorder; }
NewOrderDefaults NewPayReqDefaults(PayRuleSet set) { return PayRules(set).payreq; }
std::vector<double> VatRateList(PayRuleSet set) { return PayRules(set).vat_rates; }

std::vector<std::string> CheckTaxFields(PayRuleSet set, const TaxFields& f) {
  const PayRuleData& rules = PayRules(set);
  std::vector<std::string> findings;
  auto find = [&](bool fault, const std::string& text) {
    if (fault) findings.push_back(text);
  };
  const bool today = set == PayRuleSet::Y2026;
  // A budget payment fills 104-110; an ordinary one leaves them empty.
  const std::string fields[] = {f.p_class, f.p_okat, f.p_base, f.p_period, f.p_num, f.p_docdt, f.p_kind};
  // The payment counts as a budget payment when any of fields 104-110 is not empty.
  const bool budget =
      std::any_of(std::begin(fields), std::end(fields), [](const std::string& v) { return !v.empty(); });
  // Field 22: the UIN (20 or 25 characters) or "0"; under today's rules a
  // budget payment must carry one of them.
  const size_t code_len = CharCount(f.paycode);
  // Under 2008 field 22 is not checked. Under 2026 a code of "0", 20 or 25 characters passes,
  // while "12345" on a budget payment is reported.
  if (today)
    find((budget || !f.paycode.empty()) && f.paycode != "0" && code_len != 20 && code_len != 25,
         "Поле 22 \"Код\" должно содержать УИН из 20 или 25 знаков либо 0");
  // A non-budget payment skips every check from 101 on.
  if (!budget) {
    // The older rules give every new order status 01, so only today's see a lone status.
    find(today && !f.state.empty(), "Статус плательщика (поле 101) указан, а поля 104-110 не заполнены");
    return findings;
  }
  // A missing status is the only finding reported for a budget payment, because the checks below
  // rely on it.
  if (f.state.empty()) {
    findings.push_back("Статус плательщика (поле 101) не указан, а поля 104-110 заполнены");
    return findings;
  }

  // 101
  if (rules.statuses.empty())
    find(f.state.size() != 2 || !AllDigits(f.state),
         "Статус плательщика (поле 101) должен состоять из двух цифр");
  else
    find(!FindCode(rules.statuses, f.state), "Неверный статус плательщика (поле 101): " + f.state);
  // 104
  find(f.p_class != "0" && (f.p_class.size() != 20 || !AllDigits(f.p_class)),
       "Код бюджетной классификации (поле 104) должен состоять из 20 цифр");
  // 105
  const bool okato_len = std::find(rules.okato_lengths.begin(), rules.okato_lengths.end(), f.p_okat.size()) !=
                         rules.okato_lengths.end();
  // Only the wording depends on the set; the allowed lengths come from the data's LENGTHS.
  const std::string okato_name = today ? "Код ОКТМО" : "Код ОКАТО";
  find(f.p_okat != "0" && (!okato_len || !AllDigits(f.p_okat)),
       okato_name + " (поле 105) должен состоять из " + (today ? "8 или 11" : "11") + " цифр");
  // 106
  const PayBase* base = FindCode(rules.bases, f.p_base);
  // 106 has no "0" exemption; "0" passes only if it is listed among the bases.
  find(!base, "Неверное основание платежа (поле 106): " + f.p_base);
  // 107
  find(f.p_period != "0" && !IsPeriod(rules, f.p_period) && !IsDate(f.p_period),
       "Неверный налоговый период (поле 107): " + f.p_period);
  // 108
  find(f.p_num.empty() || CharCount(f.p_num) > 15,
       "Номер документа (поле 108) должен быть указан (не более 15 знаков)");
  // This check is skipped when the base is unknown, which has already been reported above.
  find(base && base->num_zero && f.p_num != "0",
       "Номер документа (поле 108) для основания " + f.p_base + " равен 0");
  // 109
  find(f.p_docdt != "0" && !IsDate(f.p_docdt), "Неверная дата документа (поле 109): " + f.p_docdt);
  // 110
  if (rules.pay_kinds.empty())
    find(!f.p_kind.empty(), "Поле 110 не заполняется");
  else
    find(!FindCode(rules.pay_kinds, f.p_kind), "Неверный тип платежа (поле 110): " + f.p_kind);
  // The single tax payment carries "0" in 105-109.
  if (rules.enp && f.p_class == rules.enp->class_code)
    find(f.p_okat != "0" || f.p_base != "0" || f.p_period != "0" || f.p_num != "0" || f.p_docdt != "0",
         "В едином налоговом платеже поля 105-109 содержат 0");
  // An empty list means no findings.
  return findings;
}

}  // namespace ks
