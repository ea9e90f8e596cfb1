/*
 * Turns a report template's XML into a ReportTemplate. ParseReportTemplate checks the size, that
 * the bytes look like text and that the root is <report>. TemplateReader then walks the page and
 * band elements in document order, checking every attribute against a per-element list and
 * throwing TemplateError with the current band and object names. While reading bands it groups
 * them into data sections with a small state machine. Expression parsing registers aggregate slots
 * through a hook that reads the reader's current band type, section and group; aggregate band
 * names are resolved only after all sections are known.
 */
#include "printing/report/templateparser.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <tuple>

#include "base/numtext.h"
#include "base/rucase.h"

namespace ks::report {
namespace {

struct PaperSize {
  const char* name;
  double width, height;
};
// Portrait width and height in millimetres; ReadPage swaps them for landscape.
constexpr PaperSize kPapers[] = {
    {"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210}, {"A6", 105, 148}, {"Letter", 215.9, 279.4}};

constexpr double kMaxLength = 2000;  // mm: no sheet or object is larger

// Removes the whole leading or trailing run of blanks, but only when that run holds a line break.
// So " x" is kept as is, while "\n  x\n" becomes "x".
std::string StripBlankLines(std::string text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t start = 0;
  while (start < text.size() && blank(text[start])) ++start;
  if (text.substr(0, start).find('\n') != std::string::npos) text.erase(0, start);
  size_t end = text.size();
  while (end > 0 && blank(text[end - 1])) --end;
  if (text.substr(end).find('\n') != std::string::npos) text.erase(end);
  return text;
}

// The text content of an element: its text and CDATA children joined;
// nothing when it holds an element (the caller refuses that).
std::optional<std::string> Content(const pugi::xml_node& node) {
  std::string text;
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element) return std::nullopt;
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
  }
  return text;
}

// Accumulates 6 bits per character and emits a byte whenever 8 or more are pending. Whitespace is
// skipped, and once '=' has been seen any further data character fails. Leftover bits under 8 are
// dropped, and empty input succeeds with no bytes.
bool DecodeBase64(std::string_view in, std::string& out) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  uint32_t acc = 0;
  int bits = 0;
  bool padding = false;
  for (char c : in) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    const int v = value(c);
    if (v < 0 || padding) return false;
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    // At most 14 low bits of acc are ever read, so older bits shifting out does not matter. For
    // example, "TWE=" emits 77, then 97, with 2 bits left over.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  return true;
}

// A single-use reader: Read moves tpl_ out at the end. The remaining members hold the parsing
// context (current band and object names, section stage, current group) that Fail and the
// aggregate hook read.
class TemplateReader {
 public:
  explicit TemplateReader(const std::string& file) { tpl_.file = file; }

  ReportTemplate Read(const pugi::xml_node& root) {
    CheckAttributes(root, {"version", "title"});
    if (auto v = root.attribute("version"); v && std::string_view(v.value()) != "1")
      Fail("версия шаблона \"" + std::string(v.value()) + "\" не поддерживается");
    tpl_.title = root.attribute("title").value();
    // <page> may appear once and only before any band; without it the template keeps PageSetup's
    // defaults.
    bool page_seen = false;
    for (pugi::xml_node child : root.children()) {
      // Text, comments and other non-element children of <report> are ignored.
      if (child.type() != pugi::node_element) continue;
      const std::string_view name = child.name();
      if (name == "page") {
        if (page_seen) Fail("элемент <page> повторяется");
        if (!tpl_.bands.empty()) Fail("элемент <page> должен предшествовать полосам");
        page_seen = true;
        ReadPage(child);
      } else if (name == "band") {
        ReadBand(child);
      } else {
        Fail("неизвестный элемент <" + std::string(name) + ">");
      }
    }
    // Sections must be closed first, because resolving aggregate band names searches
    // tpl_.sections.
    FinishSections();
    ResolveAggregateBands();
    return std::move(tpl_);
  }

 private:
  // Prefixes the message with the file name, and with the band and object being read when those
  // names are set. ReadBand clears them after each object and band, so later messages carry no
  // stale context.
  [[noreturn]] void Fail(const std::string& what) const {
    std::string where;
    if (!band_name_.empty()) where += "полоса \"" + band_name_ + "\": ";
    if (!object_name_.empty()) where += "объект \"" + object_name_ + "\": ";
    throw TemplateError("Ошибка в шаблоне отчета \"" + tpl_.file + "\": " + where + what);
  }

  // Fails on the first attribute whose name is not in allowed; names compare exactly.
  void CheckAttributes(const pugi::xml_node& node, std::initializer_list<std::string_view> allowed) {
    for (pugi::xml_attribute a : node.attributes())
      if (std::find(allowed.begin(), allowed.end(), std::string_view(a.name())) == allowed.end())
        Fail("у элемента <" + std::string(node.name()) + "> нет атрибута \"" + a.name() + "\"");
  }

  // An absent attribute gives def with no range check. A present value must parse as a finite
  // number within min..max inclusive, so width 5 on <page> fails against the minimum 10.
  double Number(const pugi::xml_node& node, const char* attr, double def, double min, double max) {
    pugi::xml_attribute a = node.attribute(attr);
    if (!a) return def;
    const std::optional<double> v = ParseFloat(a.value());
    if (!v || !std::isfinite(*v))
      Fail("атрибут " + std::string(attr) + ": неверное число \"" + a.value() + "\"");
    if (*v < min || *v > max)
      Fail("атрибут " + std::string(attr) + ": значение " + a.value() + " вне пределов " +
           FloatToStr(min, ".") + ".." + FloatToStr(max, "."));
    return *v;
  }

  double Length(const pugi::xml_node& node, const char* attr, double def = 0) {
    return Number(node, attr, def, 0, kMaxLength);
  }
  double Coordinate(const pugi::xml_node& node, const char* attr) {
    return Number(node, attr, 0, -kMaxLength, kMaxLength);
  }

  // Accepts true/yes/1 and false/no/0 after lowering case. Any other value goes to Fail, which
  // does not return.
  bool Bool(const pugi::xml_node& node, const char* attr, bool def) {
    pugi::xml_attribute a = node.attribute(attr);
    if (!a) return def;
    const std::string v = RuLower(a.value());
    if (v == "true" || v == "yes" || v == "1") return true;
    if (v == "false" || v == "no" || v == "0") return false;
    Fail("атрибут " + std::string(attr) + ": ожидается true или false, а не \"" + a.value() + "\"");
  }

  // Returns the value of the first table entry whose text matches by SameText. On no match, the
  // message lists every entry's text in table order.
  template <typename E, size_t N>
  E Choice(const pugi::xml_node& node, const char* attr, E def, const std::pair<const char*, E> (&table)[N]) {
    pugi::xml_attribute a = node.attribute(attr);
    if (!a) return def;
    std::string allowed;
    for (const auto& [text, value] : table) {
      if (SameText(a.value(), text)) return value;
      allowed += allowed.empty() ? text : std::string(", ") + text;
    }
    Fail("атрибут " + std::string(attr) + ": \"" + a.value() + "\" (допустимо: " + allowed + ")");
  }

  Color ColorAttr(const pugi::xml_node& node, const char* attr, Color def) {
    pugi::xml_attribute a = node.attribute(attr);
    if (!a) return def;
    const std::string_view v = a.value();
    if (SameText(v, "none")) return kNoColor;
    // Only '#' followed by exactly six hex digits is accepted, and the top byte is set to 0xFF, so
    // "#102030" gives 0xFF102030.
    if (v.size() == 7 && v[0] == '#' &&
        v.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string_view::npos)
      return 0xFF000000u | static_cast<uint32_t>(std::stoul(std::string(v.substr(1)), nullptr, 16));
    Fail("атрибут " + std::string(attr) + ": цвет задается как #RRGGBB или none, а не \"" + std::string(v) +
         "\"");
  }

  // ---- page ----

  void ReadPage(const pugi::xml_node& node) {
    CheckAttributes(node, {"size", "orientation", "width", "height", "left", "top", "right", "bottom"});
    PageSetup& p = tpl_.page;
    // A named size sets both dimensions, and explicit width or height then override them; an
    // unknown name fails.
    if (pugi::xml_attribute size = node.attribute("size")) {
      const PaperSize* found = nullptr;
      for (const PaperSize& paper : kPapers)
        if (SameText(size.value(), paper.name)) found = &paper;
      if (!found) Fail("неизвестный формат листа \"" + std::string(size.value()) + "\"");
      p.width = found->width;
      p.height = found->height;
    }
    p.width = Number(node, "width", p.width, 10, kMaxLength);
    p.height = Number(node, "height", p.height, 10, kMaxLength);
    static constexpr std::pair<const char*, bool> kOrientation[] = {{"portrait", false}, {"landscape", true}};
    p.landscape = Choice(node, "orientation", false, kOrientation);
    // Orientation overrides the given dimensions: landscape with 210x297 becomes 297x210, and
    // portrait with 297x210 becomes 210x297. A square sheet in landscape also swaps, which changes
    // nothing.
    if (p.landscape != (p.width > p.height)) std::swap(p.width, p.height);
    p.left = Length(node, "left", p.left);
    p.top = Length(node, "top", p.top);
    p.right = Length(node, "right", p.right);
    p.bottom = Length(node, "bottom", p.bottom);
    // The margins must leave a positive printable width and height.
    if (p.left + p.right >= p.width || p.top + p.bottom >= p.height) Fail("поля не оставляют места на листе");
  }

  // ---- bands and sections ----

  enum class Stage { None, BeforeMaster, AfterMaster };

  void ReadBand(const pugi::xml_node& node) {
    static constexpr std::pair<const char*, BandType> kTypes[] = {{"title", BandType::Title},
                                                                  {"pageheader", BandType::PageHeader},
                                                                  {"pagefooter", BandType::PageFooter},
                                                                  {"header", BandType::Header},
                                                                  {"groupheader", BandType::GroupHeader},
                                                                  {"masterdata", BandType::MasterData},
                                                                  {"groupfooter", BandType::GroupFooter},
                                                                  {"footer", BandType::Footer},
                                                                  {"summary", BandType::Summary}};
    // Presence is checked first, since Choice would otherwise return its Title default for a
    // missing type.
    if (!node.attribute("type")) Fail("у полосы нет атрибута type");
    Band band;
    band.type = Choice(node, "type", BandType::Title, kTypes);
    band.name = node.attribute("name").value();
    // Unnamed bands get their type name plus a counter that only unnamed bands advance. For
    // example, if the second unnamed band is a master band, it becomes MasterData2.
    if (band.name.empty()) band.name = BandTypeName(band.type) + std::to_string(++band_counter_);
    band_name_ = band.name;
    // Each band type has its own allowed attributes. Only header, group header, master, group
    // footer and footer bands accept beside, x and y.
    switch (band.type) {
      case BandType::MasterData:
        CheckAttributes(node, {"type", "name", "height", "dataset", "beside", "x", "y"});
        band.dataset = node.attribute("dataset").value();
        if (band.dataset.empty()) Fail("у полосы данных нет атрибута dataset");
        break;
      case BandType::GroupHeader:
        CheckAttributes(node, {"type", "name", "height", "condition", "beside", "x", "y"});
        break;
      case BandType::GroupFooter:
      case BandType::Footer: CheckAttributes(node, {"type", "name", "height", "beside", "x", "y"}); break;
      case BandType::Header:
        CheckAttributes(node, {"type", "name", "height", "repeat", "newpage", "beside", "x", "y"});
        band.repeat = Bool(node, "repeat", false);
        band.new_page = Bool(node, "newpage", false);
        break;
      case BandType::PageHeader:
        CheckAttributes(node, {"type", "name", "height", "firstpage"});
        band.first_page = Bool(node, "firstpage", true);
        break;
      default: CheckAttributes(node, {"type", "name", "height"});
    }
    band.height = Length(node, "height");
    // ReadBeside searches only the bands already appended, so a band cannot be placed beside
    // itself or a later band.
    band.beside = ReadBeside(node);
    const int index = static_cast<int>(tpl_.bands.size());
    // Section placement and band_type_ are set before the objects are read, so the aggregate hook
    // sees this band's section and group.
    PlaceInSection(band.type, index);
    band_type_ = band.type;
    if (band.type == BandType::GroupHeader) {
      const char* condition = node.attribute("condition").value();
      if (!*condition) Fail("у заголовка группы нет атрибута condition");
      band.condition = ParseExpression(condition);
    }
    // Reset for each band; NoteNames sets it when any expression in this band reads PAGE#.
    page_number_used_ = false;
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      band.objects.push_back(ReadObject(child));
      object_name_.clear();
    }
    band.uses_page_number = page_number_used_;
    tpl_.bands.push_back(std::move(band));
    band_name_.clear();
  }

  // A band in a column beside an earlier band (printing/report/sidecolumns.h).
  std::optional<BesidePlace> ReadBeside(const pugi::xml_node& node) {
    const std::string anchor = node.attribute("beside").value();
    if (anchor.empty()) {
      // x or y without beside fails.
      if (node.attribute("x") || node.attribute("y")) Fail("атрибуты x и y полосы задаются вместе с beside");
      return std::nullopt;
    }
    // The anchor must name an earlier band exactly.
    const bool earlier = std::any_of(tpl_.bands.begin(), tpl_.bands.end(),
                                     [&](const Band& b) { return b.name == anchor; });
    if (!earlier) Fail("beside: выше нет полосы \"" + anchor + "\"");
    return BesidePlace{anchor, Length(node, "x"), Length(node, "y")};
  }

  // Groups bands into DataSection records: an optional header, then group headers, one master
  // band, then group footers and an optional footer. A header, group header or master band after a
  // master closes the open section and starts another. Every other band type closes it too, and
  // fails if a header or group header is still waiting for its master.
  void PlaceInSection(BandType type, int index) {
    const auto close = [&] {
      tpl_.sections.push_back(section_);
      section_ = DataSection{};
      stage_ = Stage::None;
    };
    switch (type) {
      case BandType::Header:
        if (stage_ == Stage::AfterMaster) close();
        // A header after group headers in the same open section fails, so the header always comes
        // first.
        if (stage_ == Stage::BeforeMaster) Fail("заголовок данных должен предшествовать заголовкам групп");
        stage_ = Stage::BeforeMaster;
        section_.header = index;
        break;
      case BandType::GroupHeader:
        if (stage_ == Stage::AfterMaster) close();
        stage_ = Stage::BeforeMaster;
        group_ = static_cast<int>(section_.group_headers.size());
        section_.group_headers.push_back(index);
        // -1 marks a group with no footer until a group footer fills its place.
        section_.group_footers.push_back(-1);
        break;
      case BandType::MasterData:
        if (stage_ == Stage::AfterMaster) close();
        stage_ = Stage::AfterMaster;
        section_.master = index;
        // Counts the group footers already paired after this master.
        footers_ = 0;
        break;
      case BandType::GroupFooter: {
        // Group footers must come after the master and before the section footer.
        if (stage_ != Stage::AfterMaster || section_.footer >= 0)
          Fail("подвал группы должен следовать за полосой данных");
        const int groups = static_cast<int>(section_.group_headers.size());
        if (footers_ >= groups) Fail("подвал группы без заголовка группы");
        // Footers pair with headers from the innermost outwards: with two group headers, the first
        // footer gets group 1 and the second gets group 0.
        group_ = groups - 1 - footers_++;
        section_.group_footers[group_] = index;
        break;
      }
      case BandType::Footer:
        if (stage_ != Stage::AfterMaster || section_.footer >= 0)
          Fail("подвал данных должен следовать за полосой данных");
        section_.footer = index;
        break;
      default:
        if (stage_ == Stage::BeforeMaster) Fail("после заголовка данных или группы нет полосы данных");
        if (stage_ == Stage::AfterMaster) close();
    }
  }

  // Closes the last section at the end of input. band_name_ is cleared first so the error does not
  // name the last band read.
  void FinishSections() {
    if (stage_ == Stage::BeforeMaster) {
      band_name_.clear();
      Fail("после заголовка данных или группы нет полосы данных");
    }
    if (stage_ == Stage::AfterMaster) tpl_.sections.push_back(section_);
    stage_ = Stage::None;
  }

  // ---- expressions ----

  Expression::AggregateHook Hook() {
    // Each aggregate found while parsing gets a slot whose scope follows the band being read.
    // Group bands tie it to the current group and data bands to the open section, numbered
    // tpl_.sections.size() because that section is not pushed yet. Page bands tie it to the page,
    // and all other bands to the whole report. The returned index is the slot's position in
    // tpl_.aggregates, and aggregate_bands_ grows in step with it.
    return [this](const Expression::Aggregate& a) {
      AggregateSlot slot;
      slot.kind = a.kind;
      slot.argument = a.argument;
      slot.object = object_name_;
      const int section = static_cast<int>(tpl_.sections.size());
      switch (band_type_) {
        case BandType::GroupHeader:
        case BandType::GroupFooter:
          slot.scope = AggregateScope::Group;
          slot.section = section;
          slot.group = group_;
          break;
        case BandType::Header:
        case BandType::MasterData:
        case BandType::Footer:
          slot.scope = AggregateScope::Section;
          slot.section = section;
          break;
        case BandType::PageHeader:
        case BandType::PageFooter: slot.scope = AggregateScope::Page; break;
        default: slot.scope = AggregateScope::Report;
      }
      tpl_.aggregates.push_back(std::move(slot));
      aggregate_bands_.push_back(a.band);
      return static_cast<int>(tpl_.aggregates.size() - 1);
    };
  }

  // A total naming a band counts that master band's rows; inside another
  // section it becomes a running total over the whole report.
  void ResolveAggregateBands() {
    for (size_t i = 0; i < tpl_.aggregates.size(); ++i) {
      const std::string& name = aggregate_bands_[i];
      if (name.empty()) continue;
      AggregateSlot& slot = tpl_.aggregates[i];
      int section = -1;
      // If several sections match, the last one wins. A slot already tied to a different section
      // widens to Report scope; for example, a total in section 0's footer naming section 2's
      // master becomes a Report slot with section 2.
      for (size_t s = 0; s < tpl_.sections.size(); ++s)
        if (SameText(tpl_.bands[tpl_.sections[s].master].name, name)) section = static_cast<int>(s);
      if (section < 0) {
        // object_name_ is restored so the error names the object that holds the total.
        object_name_ = slot.object;
        Fail("\"" + name + "\" не является именем полосы данных");
      }
      if (slot.section >= 0 && slot.section != section) slot.scope = AggregateScope::Report;
      slot.section = section;
    }
  }

  // Sets the total-pages and page-number flags and records each distinct DATASET.FIELD name once,
  // in first-seen order. Names with the dot first or last are skipped. The split is at the first
  // dot, so "a.b.c" gives dataset "a" and field "b.c".
  void NoteNames(const std::vector<std::string>& names) {
    for (const std::string& n : names) {
      if (n == "TOTALPAGES") tpl_.uses_total_pages = true;
      if (n == "PAGE#") page_number_used_ = true;
      const size_t dot = n.find('.');
      if (dot != std::string::npos && dot > 0 && dot + 1 < n.size()) {
        FieldRef ref{n.substr(0, dot), n.substr(dot + 1)};
        if (field_keys_.insert(n).second) tpl_.field_refs.push_back(std::move(ref));
      }
    }
  }

  Expression ParseExpression(std::string_view text) {
    // Expression errors are rethrown through Fail together with the expression text.
    try {
      Expression e = Expression::Parse(text, Hook());
      NoteNames(e.Names());
      return e;
    } catch (const ExpressionError& e) {
      Fail("ошибка в выражении \"" + std::string(text) + "\": " + e.what());
    }
  }

  MemoText ParseMemo(std::string_view text) {
    try {
      MemoText memo = MemoText::Parse(text, Hook());
      // Every embedded expression of the memo goes through NoteNames, the same as a standalone
      // expression.
      for (const MemoPart& part : memo.Parts()) NoteNames(part.expression.Names());
      return memo;
    } catch (const ExpressionError& e) {
      Fail(std::string("ошибка в тексте: ") + e.what());
    }
  }

  // ---- objects ----

  std::string TextContent(const pugi::xml_node& node) {
    std::optional<std::string> text = Content(node);
    if (!text)
      Fail("элемент <" + std::string(node.name()) + "> содержит только текст, без вложенных элементов");
    return *text;
  }

  void ReadCommon(const pugi::xml_node& node, ObjectBase& o) {
    // Relies on ReadObject having set object_name_ for this object.
    o.name = object_name_;
    o.tag = node.attribute("tag").value();
    if (pugi::xml_attribute v = node.attribute("visible")) {
      const std::string text = RuLower(v.value());
      // Only the literal words true and false are constants. Any other text is parsed as a
      // condition expression, with the constant set to false.
      if (text == "true" || text == "false") {
        o.visible.constant = text == "true";
      } else {
        o.visible.constant = false;
        o.visible.condition = ParseExpression(v.value());
      }
    }
  }

  void ReadBox(const pugi::xml_node& node, ObjectBase& o) {
    // x and y may be negative within ±kMaxLength; width and height range over 0..kMaxLength and
    // default to 0.
    o.box = {Coordinate(node, "x"), Coordinate(node, "y"), Length(node, "width"), Length(node, "height")};
  }

  FontSpec ReadFont(const pugi::xml_node& node) {
    FontSpec f;
    if (pugi::xml_attribute a = node.attribute("font")) f.name = a.value();
    // A missing or empty font attribute fails, so every text and barcode names a font.
    if (f.name.empty()) Fail("атрибут font пуст");
    f.size = Number(node, "size", f.size, 1, 500);
    f.bold = Bool(node, "bold", false);
    f.italic = Bool(node, "italic", false);
    f.underline = Bool(node, "underline", false);
    f.color = ColorAttr(node, "color", kBlack);
    return f;
  }

  uint8_t FrameSides(const pugi::xml_node& node) {
    pugi::xml_attribute a = node.attribute("frame");
    if (!a) return 0;
    static constexpr std::pair<const char*, uint8_t> kSides[] = {
        {"none", 0},        {"all", kFrameAll},     {"left", kFrameLeft},
        {"top", kFrameTop}, {"right", kFrameRight}, {"bottom", kFrameBottom}};
    uint8_t sides = 0;
    std::string_view rest = a.value();
    // Splits on spaces and commas, skipping empty words, and ORs each side's bits: "left, top"
    // sets kFrameLeft|kFrameTop. Since none adds nothing, "none left" is just left.
    while (!rest.empty()) {
      const size_t end = rest.find_first_of(" ,");
      const std::string_view word = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      if (word.empty()) continue;
      bool known = false;
      for (const auto& [text, bits] : kSides)
        if (SameText(word, text)) {
          sides |= bits;
          known = true;
        }
      if (!known) Fail("атрибут frame: неизвестная сторона \"" + std::string(word) + "\"");
    }
    return sides;
  }

  // The object's name comes first (made up from its kind and place when it
  // has none), so that every later message names the object.
  TemplateObject ReadObject(const pugi::xml_node& node) {
    using Reader = TemplateObject (TemplateReader::*)(const pugi::xml_node&);
    static constexpr std::tuple<std::string_view, const char*, Reader> kObjects[] = {
        {"text", "Text", &TemplateReader::ReadText},
        {"line", "Line", &TemplateReader::ReadLine},
        {"rect", "Rect", &TemplateReader::ReadRect},
        {"picture", "Picture", &TemplateReader::ReadPicture},
        {"barcode", "Barcode", &TemplateReader::ReadBarcode}};
    // The counter advances for every child element, known or not and named or not, across the
    // whole template. So Text3 is the third object element read, not the third unnamed text.
    ++object_counter_;
    for (const auto& [element, kind, read] : kObjects)
      if (element == node.name()) {
        object_name_ = node.attribute("name").value();
        if (object_name_.empty()) object_name_ = kind + std::to_string(object_counter_);
        return (this->*read)(node);
      }
    Fail("неизвестный объект <" + std::string(node.name()) + ">");
  }

  TemplateObject ReadText(const pugi::xml_node& node) {
    CheckAttributes(
        node,
        {"name",  "x",          "y",          "width", "height",   "visible", "tag",  "font",    "size",
         "bold",  "italic",     "underline",  "color", "align",    "valign",  "wrap", "stretch", "padding",
         "frame", "framewidth", "framecolor", "fill",  "rotation", "format",  "fit"});
    TextObject t;
    ReadCommon(node, t);
    ReadBox(node, t);
    t.font = ReadFont(node);
    static constexpr std::pair<const char*, HAlign> kAlign[] = {
        {"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}};
    static constexpr std::pair<const char*, VAlign> kVAlign[] = {
        {"top", VAlign::Top}, {"center", VAlign::Center}, {"bottom", VAlign::Bottom}};
    static constexpr std::pair<const char*, int> kRotation[] = {
        {"0", 0}, {"90", 90}, {"180", 180}, {"270", 270}};
    t.align = Choice(node, "align", HAlign::Left, kAlign);
    t.valign = Choice(node, "valign", VAlign::Top, kVAlign);
    static constexpr std::pair<const char*, TextFit> kFit[] = {{"clip", TextFit::Clip},
                                                               {"shrink", TextFit::Shrink}};
    // Only the four listed strings are valid, so "45" fails.
    t.rotation = Choice(node, "rotation", 0, kRotation);
    t.fit = Choice(node, "fit", TextFit::Clip, kFit);
    t.wrap = Bool(node, "wrap", true);
    t.stretch = Bool(node, "stretch", false);
    if (t.stretch && t.rotation != 0) Fail("повернутый текст не может растягиваться");
    t.padding = Number(node, "padding", t.padding, 0, 100);
    t.frame.sides = FrameSides(node);
    t.frame.width = Number(node, "framewidth", t.frame.width, 0, 50);
    t.frame.color = ColorAttr(node, "framecolor", kBlack);
    t.fill = ColorAttr(node, "fill", kNoColor);
    t.format = node.attribute("format").value();
    // Blank lines around the content are stripped before memo parsing, so the XML's line breaks
    // and indentation around the text do not become part of it.
    t.text = ParseMemo(StripBlankLines(TextContent(node)));
    return t;
  }

  LineStyle LineStyleAttr(const pugi::xml_node& node) {
    static const std::pair<const char*, LineStyle> kStyles[] = {
        {"solid", LineStyle::Solid}, {"dash", LineStyle::Dash}, {"dot", LineStyle::Dot}};
    const std::string text = node.attribute("style").value();
    // An empty style counts as absent. Unlike Choice, names match exactly here, so "Dash" fails.
    if (text.empty()) return LineStyle::Solid;
    for (const auto& [name, style] : kStyles)
      if (text == name) return style;
    Fail("атрибут style: solid, dash или dot, а не \"" + text + "\"");
  }

  TemplateObject ReadLine(const pugi::xml_node& node) {
    CheckAttributes(node, {"name", "x1", "y1", "x2", "y2", "width", "color", "style", "visible", "tag"});
    LineObject l;
    ReadCommon(node, l);
    l.x1 = Coordinate(node, "x1");
    l.y1 = Coordinate(node, "y1");
    l.x2 = Coordinate(node, "x2");
    l.y2 = Coordinate(node, "y2");
    // The box is the line's bounding rectangle: (10,20)-(4,30) gives x 4, y 20, width 6 and height
    // 10.
    l.box = {std::min(l.x1, l.x2), std::min(l.y1, l.y2), std::fabs(l.x2 - l.x1), std::fabs(l.y2 - l.y1)};
    l.width = Number(node, "width", l.width, 0, 50);
    l.color = ColorAttr(node, "color", kBlack);
    l.style = LineStyleAttr(node);
    return l;
  }

  TemplateObject ReadRect(const pugi::xml_node& node) {
    CheckAttributes(node,
                    {"name", "x", "y", "width", "height", "linewidth", "color", "fill", "visible", "tag"});
    RectObject r;
    ReadCommon(node, r);
    ReadBox(node, r);
    r.line_width = Number(node, "linewidth", r.line_width, 0, 50);
    r.color = ColorAttr(node, "color", kBlack);
    r.fill = ColorAttr(node, "fill", kNoColor);
    return r;
  }

  TemplateObject ReadPicture(const pugi::xml_node& node) {
    CheckAttributes(node, {"name", "x", "y", "width", "height", "keepaspect", "visible", "tag"});
    PictureObject p;
    ReadCommon(node, p);
    ReadBox(node, p);
    p.keep_aspect = Bool(node, "keepaspect", true);
    auto bytes = std::make_shared<std::string>();
    // Content with any non-base64 character, or that decodes to no bytes, fails.
    if (!DecodeBase64(TextContent(node), *bytes) || bytes->empty())
      Fail("рисунок должен быть записан в base64");
    p.data = std::move(bytes);
    return p;
  }

  TemplateObject ReadBarcode(const pugi::xml_node& node) {
    CheckAttributes(node, {"name", "x", "y", "width", "height", "type", "showtext", "font", "size", "bold",
                           "italic", "underline", "color", "visible", "tag"});
    static constexpr std::pair<const char*, BarcodeType> kTypes[] = {{"ean13", BarcodeType::Ean13},
                                                                     {"code128", BarcodeType::Code128},
                                                                     {"qr", BarcodeType::Qr},
                                                                     {"pdf417", BarcodeType::Pdf417}};
    BarcodeObject b;
    ReadCommon(node, b);
    ReadBox(node, b);
    // Presence is checked first, since Choice would otherwise fall back to Code128.
    if (!node.attribute("type")) Fail("у штрихкода нет атрибута type");
    b.type = Choice(node, "type", BarcodeType::Code128, kTypes);
    // The text under the bars shows by default only for EAN-13 and Code 128.
    b.show_text = Bool(node, "showtext", b.type == BarcodeType::Ean13 || b.type == BarcodeType::Code128);
    b.font = ReadFont(node);
    // The bars take the font's color.
    b.color = b.font.color;
    b.data = ParseMemo(StripBlankLines(TextContent(node)));
    return b;
  }

  ReportTemplate tpl_;
  Stage stage_ = Stage::None;
  DataSection section_;
  int footers_ = 0;
  int group_ = -1;
  BandType band_type_ = BandType::Title;
  std::string band_name_, object_name_;
  int band_counter_ = 0, object_counter_ = 0;
  bool page_number_used_ = false;
  std::vector<std::string> aggregate_bands_;
  std::set<std::string> field_keys_;
};

// A file that is text at all: no NUL and no control bytes other than
// blanks in its first kilobyte.
bool LooksLikeText(std::string_view bytes) {
  // Only the first 1024 bytes are examined. Bytes 0x80 and above pass, so UTF-8 text is accepted.
  const std::string_view head = bytes.substr(0, 1024);
  for (unsigned char c : head)
    if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

[[noreturn]] void NotOurs(const std::string& file) {
  throw TemplateError("Файл \"" + file +
                      "\" не является шаблоном отчета программы (ожидается XML с элементом <report>)");
}

}  // namespace

ReportTemplate ParseReportTemplate(std::string_view bytes, const std::string& file) {
  // The size and control-byte checks run before any XML is parsed.
  if (bytes.size() > kMaxTemplateSize) throw TemplateError("Шаблон отчета \"" + file + "\" слишком велик");
  if (!LooksLikeText(bytes)) NotOurs(file);
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    // A parse failure in input with no "<report" anywhere is reported as not a template. Otherwise
    // the error gives a 1-based line: one plus the newlines before the failure offset, so an
    // offset on the third line gives 3.
    if (!doc.child("report") && bytes.find("<report") == std::string_view::npos) NotOurs(file);
    const std::string_view before = bytes.substr(0, static_cast<size_t>(parsed.offset));
    const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    throw TemplateError("Ошибка в шаблоне отчета \"" + file + "\": нарушена разметка XML в строке " +
                        std::to_string(line));
  }
  pugi::xml_node root = doc.document_element();
  // A well-formed document with another root element is also not a template.
  if (std::string_view(root.name()) != "report") NotOurs(file);

  return TemplateReader(file).Read(root);
}

ReportTemplate LoadReportTemplate(const std::filesystem::path& path) {
  const std::string file = path.string();
  std::error_code ec;
  // The size is checked before any read, and it sets the buffer length. gcount shrinks the buffer
  // if fewer bytes arrive.
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) throw TemplateError("Не удалось открыть шаблон отчета \"" + file + "\"");
  if (size > kMaxTemplateSize) throw TemplateError("Шаблон отчета \"" + file + "\" слишком велик");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TemplateError("Не удалось открыть шаблон отчета \"" + file + "\"");
  std::string bytes(static_cast<size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return ParseReportTemplate(bytes, file);
}

const ObjectBase& BaseOf(const TemplateObject& object) {
  // Each alternative of TemplateObject must derive from ObjectBase for this visit to compile.
  return std::visit([](const auto& o) -> const ObjectBase& { return o; }, object);
}

const char* BandTypeName(BandType type) {
  static constexpr const char* kNames[] = {"Title",      "PageHeader",  "PageFooter", "Header", "GroupHeader",
                                           "MasterData", "GroupFooter", "Footer",     "Summary"};
  // Indexes by the enum's integer value, so kNames must list the BandType values in declaration
  // order.
  return kNames[static_cast<int>(type)];
}

// Returns indices into bands, in template order; the result is empty when no band has the type.
std::vector<int> ReportTemplate::BandsOfType(BandType type) const {
  std::vector<int> out;
  for (size_t i = 0; i < bands.size(); ++i)
    if (bands[i].type == type) out.push_back(static_cast<int>(i));
  return out;
}

}  // namespace ks::report
