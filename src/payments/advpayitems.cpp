/*
 * Reads expense items from tab-separated text whose first line names the fields, and replays each
 * later line through an AdvPayItemEditor as if it were typed into the item dialog. Fields are
 * applied in Fields() order rather than column order, so currency amounts come before rouble
 * amounts and accounts come last. Any bad header, wrong cell count, date or amount throws a
 * Russian message naming the line. Typing an account goes through the editor, which writes the new
 * default into the settings as each line is read.
 */
#include "payments/advpayitems.h"

#include <map>
#include <string>

#include "base/date.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/numtext.h"
#include "base/rucase.h"
#include "payments/advpay.h"

namespace ks {
namespace {

using Line = std::map<std::string, std::string>;  // field -> text

// The fields the file may name, in the order they are typed.
enum class Step {
  Date,
  Number,
  Name,
  ClaimedCurrency,
  AcceptedCurrency,
  ClaimedRoubles,
  AcceptedRoubles,
  Debit,
  Credit
};
const std::vector<std::pair<const char*, Step>>& Fields() {
  static const std::vector<std::pair<const char*, Step>> kFields = {
      {"FDATE", Step::Date},
      {"FSTRNUM", Step::Number},
      {"FDESC", Step::Name},
      {"FSUMV_C", Step::ClaimedCurrency},
      {"FSUMR_C", Step::AcceptedCurrency},
      {"FSUMV_N", Step::ClaimedRoubles},
      {"FSUMR_N", Step::AcceptedRoubles},
      {"FDINV", Step::Debit},
      {"FCINV", Step::Credit},
  };
  return kFields;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> cells(1);
  for (char c : line) {
    if (c == '\t')
      cells.emplace_back();
    else
      cells.back() += c;
  }
  return cells;
}

void Type(AdvPayItemEditor& editor, Step step, const std::string& text, const std::string& where) {
  auto amount = [&] {
    // The amount is parsed only for the amount steps, so text fields never need to be numeric.
    const auto x = ParseFloat(text);
    if (!x) throw Exception(where + ": ожидалась сумма, а не «" + text + "»");
    return *x;
  };
  switch (step) {
    case Step::Date: {
      // The text must be exactly 10 characters before ParseDMY is tried, so a date such as
      // "1.2.2024" is refused.
      const auto d = text.size() == 10 ? ParseDMY(text) : std::nullopt;
      if (!d) throw Exception(where + ": ожидалась дата в виде ДД.ММ.ГГГГ, а не «" + text + "»");
      editor.Fields().date = *d;
      return;
    }
    case Step::Number: editor.Fields().number = text; return;
    case Step::Name: editor.Fields().name = text; return;
    case Step::ClaimedCurrency: editor.ClaimedCurrencyChanged(amount()); return;
    case Step::AcceptedCurrency: editor.AcceptedCurrencyChanged(amount()); return;
    case Step::ClaimedRoubles: editor.ClaimedRoublesChanged(amount()); return;
    case Step::AcceptedRoubles: editor.AcceptedRoublesChanged(amount()); return;
    case Step::Debit: editor.DebitEdited(text); return;
    case Step::Credit: editor.CreditEdited(text); return;
  }
}

}  // namespace

std::vector<AdvPayItem> ReadAdvPayItems(std::istream& in, TfmeAdvPay& report) {
  std::string text;
  if (!std::getline(in, text))
    throw Exception("Файл документов пуст: нужна строка заголовка с именами полей");
  // Stripping a trailing carriage return lets files with CRLF line ends match the field names.
  if (!text.empty() && text.back() == '\r') text.pop_back();
  // A leading three-byte marker is dropped, otherwise the first field name would not match.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  std::vector<std::string> header = SplitTabs(text);
  for (std::string& name : header) {
    // Names are trimmed and uppercased, so " fdate" is accepted as FDATE.
    name = RuUpper(Trim(name));
    bool known = false;
    for (const auto& [field, step] : Fields()) known = known || name == field;
    if (!known) throw Exception("Файл документов: неизвестное поле «" + name + "» в заголовке");
  }
  std::vector<AdvPayItem> items;
  for (int number = 2; std::getline(in, text); ++number) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (Trim(text).empty()) continue;
    const std::string where = "Файл документов, строка " + std::to_string(number);
    const std::vector<std::string> cells = SplitTabs(text);
    // Every data line needs exactly as many cells as the header; a missing trailing tab counts as
    // an error.
    if (cells.size() != header.size())
      throw Exception(where + ": полей " + std::to_string(cells.size()) + " вместо " +
                      std::to_string(header.size()));
    Line line;
    // If the header names a field twice, the later column overwrites the earlier one in the map.
    for (size_t i = 0; i < cells.size(); ++i) line[header[i]] = cells[i];
    AdvPayItemEditor editor = report.Editor(report.NewItem());
    // With FSUMV_C 10 and FSUMV_N 1000 at rate 90, the currency step first sets both rouble sums
    // to the equivalent of 10, and the rouble step then sets both to 1000.
    for (const auto& [field, step] : Fields())
      if (const auto it = line.find(field); it != line.end() && !Trim(it->second).empty())
        Type(editor, step, Trim(it->second), where);
    items.push_back(editor.Item());
  }
  return items;
}

}  // namespace ks
