/*
 * Turns a report template into a page model. The Preparer walks the title and page headers, then
 * each data section, then the summary bands. It lays out each band's objects against the current
 * data row and appends them to the last page at a running position y_, starting a new page when a
 * band would pass the limit reserved above the page footers. It is also the evaluation context for
 * expressions, answering names, function calls and running totals from its own state. Pass resets
 * that state, so a second pass for TOTALPAGES starts from the same point as the first. Group and
 * section footers read a frozen copy of the last row's fields, because the dataset has already
 * moved on by the time they print.
 */
#include "printing/report/prepare.h"

#include <algorithm>

#include "base/clock.h"
#include "base/format.h"
#include "base/rucase.h"
#include "printing/report/barcode.h"
#include "printing/report/textlayout.h"

namespace ks::report {

// Keys are stored after RuUpper, so a later Add under a name that differs only in case replaces
// the earlier dataset.
void DatasetMap::Add(std::string_view name, IReportDataset* dataset) { map_[RuUpper(name)] = dataset; }

// `upper` must already be upper-cased; ResolveName passes the part before the dot of an
// upper-cased name. Returns null when the name is absent.
IReportDataset* DatasetMap::FindUpper(const std::string& upper) const {
  auto it = map_.find(upper);
  return it == map_.end() ? nullptr : it->second;
}

IReportDataset* DatasetMap::Find(std::string_view name) const { return FindUpper(RuUpper(name)); }

namespace {

// Tolerance for comparing millimetre positions, so a band that ends at the bottom limit give or
// take rounding still counts as fitting.
constexpr double kEpsilon = 1e-6;

// Rethrows the exception being handled as a ReportError naming where it
// happened; one that already names its place passes unchanged.
[[noreturn]] void RethrowAt(const char* what, const std::string& name) {
  // A bare throw re-raises the exception being handled, so this may only be called from inside a
  // catch block. For example, what "Объект", name "Сумма" and message "Деление на ноль" give
  // 'Объект "Сумма": Деление на ноль'. Anything not caught here propagates unchanged.
  try {
    throw;
  } catch (const EAbort&) {
    throw;
  } catch (const ReportError&) {
    throw;
  } catch (const std::exception& e) {
    throw ReportError(std::string(what) + " \"" + name + "\": " + e.what());
  }
}

std::string FormatValue(const Value& v, const std::string& format) {
  // A number picture applies only to numeric values; other values, and numbers with an empty
  // format, print through AsString.
  if (!format.empty() && v.IsNumber()) return FormatFloat(format, v.AsFloat());
  return v.AsString();
}

// Moves an item from band-relative to page position. A line has two y ends to move; every other
// item kind has a box.
void Offset(PageItem& item, double dy) {
  std::visit(
      [dy](auto& i) {
        using T = std::decay_t<decltype(i)>;
        if constexpr (std::is_same_v<T, PageLine>) {
          i.y1 += dy;
          i.y2 += dy;
        } else {
          i.box.y += dy;
        }
      },
      item);
}

// A running total.
class Accumulator {
 public:
  void Reset() { *this = Accumulator(); }

  // rows_ counts every row, null ones included, and feeds COUNT; count_ counts only non-empty
  // values and feeds AVG. Integers are summed in int64 until an addition would overflow or a
  // non-integer arrives. The sum then switches to double once, carrying the integer total across.
  // For example, with isum_ at INT64_MAX-1, adding 5 overflows, so fsum_ becomes about 9.22e18 and
  // then has 5.0 added.
  void Add(const Value& v) {
    ++rows_;
    if (v.IsNullOrEmpty()) return;
    ++count_;
    if (!min_ || CompareValues(v, *min_) < 0) min_ = v;
    if (!max_ || CompareValues(v, *max_) > 0) max_ = v;
    if (v.type() == ValueType::Integer && !is_float_) {
      int64_t sum;
      if (!__builtin_add_overflow(isum_, v.AsInt(), &sum)) {
        isum_ = sum;
        return;
      }
    }
    if (!is_float_) {
      is_float_ = true;
      fsum_ = static_cast<double>(isum_);
    }
    fsum_ += v.AsFloat();
  }

  // For the values 2, null and 4: Count gives 3, Sum gives 6 and Avg gives 6/2 = 3. With no
  // non-empty values, Avg gives 0 and Min and Max give a null Value.
  Value Result(AggregateKind kind) const {
    switch (kind) {
      case AggregateKind::Sum: return Sum();
      case AggregateKind::Count: return Value(rows_);
      case AggregateKind::Avg:
        return count_ ? Value(Sum().AsFloat() / static_cast<double>(count_)) : Value(0);
      case AggregateKind::Min: return min_ ? *min_ : Value();
      case AggregateKind::Max: return max_ ? *max_ : Value();
    }
    return Value();
  }

 private:
  // The sum stays an integer only while every value added was an integer and no addition
  // overflowed.
  Value Sum() const { return is_float_ ? Value(fsum_) : Value(isum_); }

  int64_t rows_ = 0, count_ = 0;
  bool is_float_ = false;
  int64_t isum_ = 0;
  double fsum_ = 0;
  std::optional<Value> min_, max_;
};

class Preparer : public IEvalContext {
 public:
  // acc_ holds one Accumulator per template aggregate slot, with the same indices. footer_reserve_
  // is the sum of the template heights of all page footers; the bands in the flow stop above it.
  Preparer(const ReportTemplate& tpl, const PrepareInput& in)
      : tpl_(tpl), in_(in), acc_(tpl.aggregates.size()) {
    if (!in_.measurer) throw Exception("Не задан способ измерения текста");
    for (int b : tpl_.BandsOfType(BandType::PageFooter)) footer_reserve_ += tpl_.bands[b].height;
  }

  PreparedReport Run() {
    Pass(0);
    // The second pass gets the page count of the first; Pass clears the first pass's pages before
    // it starts.
    if (tpl_.uses_total_pages) Pass(static_cast<int>(pages_.size()));
    PreparedReport report;
    report.title = tpl_.title;
    report.pages = std::move(pages_);
    return report;
  }

  // ---- IEvalContext ----

  Value ResolveName(const std::string& upper, const std::string& name) override {
    // The special names are tested before datasets and variables, so no field or variable can take
    // their place.
    if (upper == "PAGE#") return Value(page_no_);
    if (upper == "TOTALPAGES") return Value(total_pages_);
    if (upper == "LINE#") return Value(line_no_);
    const size_t dot = upper.find('.');
    // A name that begins with a dot skips the dataset lookup.
    if (dot != std::string::npos && dot > 0) {
      if (IReportDataset* ds = in_.datasets.FindUpper(upper.substr(0, dot))) {
        const std::string field = upper.substr(dot + 1);
        // While footers print, the frozen snapshot of the last row takes precedence over the
        // dataset's current (next) row.
        if (auto frozen = frozen_.find(ds); frozen != frozen_.end()) {
          if (auto it = frozen->second.find(field); it != frozen->second.end()) return it->second;
        }
        // Once the prefix names a dataset, a missing field is an error and does not fall through
        // to variables; the message keeps the original spelling.
        if (!ds->HasField(field))
          throw Exception(FieldNotFoundMessage(name.substr(dot + 1), name.substr(0, dot)));
        return ds->Field(field);
      }
    }
    // A dotted name whose prefix is not a dataset is tried whole as a variable, since variable
    // names may contain dots.
    if (in_.variables)
      if (const Value* v = in_.variables->FindUpper(upper)) return *v;
    if (in_.get_value) {
      Value v;
      if (in_.get_value(name, v)) return v;
    }
    // DATE comes last, so a variable or get_value can supply its own DATE.
    if (upper == "DATE") return Value::Date(Today());
    throw Exception("Неизвестное имя \"" + name + "\"");
  }

  Value CallFunction(const std::string& upper, FunctionCall& call) override {
    // Without a registry every call fails with the same message the registry gives for an unknown
    // name.
    if (!in_.functions) throw Exception("Неизвестная функция \"" + call.Name() + "\"");
    return in_.functions->Call(upper, call);
  }

  Value AggregateValue(int slot) override {
    return acc_.at(static_cast<size_t>(slot)).Result(tpl_.aggregates[slot].kind);
  }

 private:
  // The items are positioned relative to the band's top. height is the band height after any
  // growth. stretched holds indices into items.
  struct BandLayout {
    std::vector<PageItem> items;
    double height = 0;
    std::vector<size_t> stretched;  // items of growing text boxes
  };
  using Snapshot = std::unordered_map<std::string, Value>;

  // ---- passes and pages ----

  void Pass(int total_pages) {
    // Every per-pass field is reset here so that the TOTALPAGES pass repeats the layout of the
    // first pass from a clean start.
    pages_.clear();
    page_no_ = 0;
    total_pages_ = total_pages;
    line_no_ = 0;
    repeat_header_ = -1;
    frozen_.clear();
    columns_.Reset();
    for (Accumulator& a : acc_) a.Reset();
    StartPage();
    for (size_t s = 0; s < tpl_.sections.size(); ++s) RunSection(static_cast<int>(s));
    for (int b : tpl_.BandsOfType(BandType::Summary)) PrintBand(b);
    // Closes the last page, the one the summary bands ended on.
    FinishPage();
  }

  // The lowest y a flowing band may reach. For example, 297 minus a 10 mm margin minus 15 mm of
  // footers gives 272.
  double BottomLimit() const { return tpl_.page.height - tpl_.page.bottom - footer_reserve_; }

  void StartPage() {
    Page page;
    page.width = tpl_.page.width;
    page.height = tpl_.page.height;
    pages_.push_back(std::move(page));
    ++page_no_;
    y_ = tpl_.page.top;
    // Page totals are cleared before the headers print, so the totals on each page start from
    // zero.
    ResetAggregates(AggregateScope::Page, -1, 0);
    if (page_no_ == 1)
      for (int b : tpl_.BandsOfType(BandType::Title)) PrintBand(b, false);
    for (int b : tpl_.BandsOfType(BandType::PageHeader))
      if (page_no_ > 1 || tpl_.bands[b].first_page) PrintBand(b, false);
    if (repeat_header_ >= 0) PrintBand(repeat_header_, false);
    // content_top_ marks where content begins on this page. The header bands are printed with
    // may_break false, so they never start another page from inside StartPage.
    content_top_ = y_;
  }

  // Footers are laid out only when the page closes, so PAGE# and the page totals reflect the
  // finished page. They are stacked upward from the bottom margin using their laid-out heights:
  // footers of 8 and 12 mm on a 297 mm page with a 10 mm margin start at y = 267.
  void FinishPage() {
    std::vector<BandLayout> footers;
    double total = 0;
    for (int b : tpl_.BandsOfType(BandType::PageFooter)) {
      footers.push_back(LayoutBand(tpl_.bands[b]));
      total += footers.back().height;
    }
    y_ = tpl_.page.height - tpl_.page.bottom - total;
    for (BandLayout& layout : footers) Place(layout);
  }

  void PrintBand(int index, bool may_break = true) {
    const Band& band = tpl_.bands[index];
    BandLayout layout = LayoutBand(band);
    if (band.beside && PlaceBeside(band, layout)) return;
    // A new page starts only if the band overflows and something is already placed below
    // content_top_. Otherwise an oversized band is placed anyway, which avoids an endless run of
    // empty pages.
    if (may_break && y_ + layout.height > BottomLimit() + kEpsilon && y_ > content_top_ + kEpsilon) {
      FinishPage();
      StartPage();
      // The band was laid out with the old page number, so it is laid out again when it reads
      // PAGE#.
      if (band.uses_page_number) layout = LayoutBand(band);
    }
    if (band.beside)  // its column does not go on here: in the flow, at the column's offset
      for (PageItem& item : layout.items) ShiftRight(item, band.beside->x);
    columns_.NoteBand(band.name, page_no_, y_);
    Place(layout);
  }

  // A band in its column beside the anchor band; false when the column
  // cannot take it on this page.
  bool PlaceBeside(const Band& band, BandLayout& layout) {
    const BesidePlace& place = *band.beside;
    const std::optional<double> top = columns_.NextTop(place, page_no_);
    if (!top || *top + layout.height > BottomLimit() + kEpsilon) return false;
    for (PageItem& item : layout.items) ShiftRight(item, place.x);
    const double flow = y_;
    y_ = *top;
    columns_.NoteBand(band.name, page_no_, y_);
    Place(layout);
    columns_.Advance(place, page_no_, y_);
    y_ = std::max(flow, y_);
    return true;
  }

  // The items are moved out of the layout, so a layout can be placed only once.
  void Place(BandLayout& layout) {
    Page& page = pages_.back();
    for (PageItem& item : layout.items) {
      Offset(item, y_);
      page.items.push_back(std::move(item));
    }
    y_ += layout.height;
  }

  // ---- data sections ----

  void RunSection(int s) {
    const DataSection& sec = tpl_.sections[s];
    const Band& master = tpl_.bands[sec.master];
    IReportDataset* ds = in_.datasets.Find(master.dataset);
    if (!ds)
      throw ReportError("Полоса \"" + master.name + "\": набор данных \"" + master.dataset + "\" не найден");
    const int groups = static_cast<int>(sec.group_headers.size());
    ResetAggregates(AggregateScope::Section, s, 0);
    ResetAggregates(AggregateScope::Group, s, 0);
    line_no_ = 0;
    std::vector<std::string> snapshot_fields;
    try {
      // Errors from First and from reading the field list are reported under the master band's
      // name.
      ds->First();
      snapshot_fields = SnapshotFields(ds);
    } catch (...) {
      RethrowAt("Полоса", master.name);
    }
    if (sec.header >= 0) {
      // Anything printed on the page before (the title included) moves the section on.
      const bool page_used =
          y_ > content_top_ + kEpsilon || (page_no_ == 1 && !tpl_.BandsOfType(BandType::Title).empty());
      if (tpl_.bands[sec.header].new_page && page_used) {
        FinishPage();
        StartPage();
      }
      PrintBand(sec.header);
      // repeat_header_ is set only after the header has printed, so it does not appear twice on
      // its first page.
      if (tpl_.bands[sec.header].repeat) repeat_header_ = sec.header;
    }
    std::vector<Value> previous;
    bool any = false;
    Snapshot last_row;
    while (!ds->Eof()) {
      std::vector<Value> values = GroupValues(sec);
      // The outermost group whose condition changed; every group starts
      // with the first row.
      int changed = any ? groups : 0;
      for (int g = 0; g < changed; ++g)
        if (!(values[g] == previous[g])) changed = g;
      if (any && changed < groups) {
        // The footers of the closing groups read the previous row's frozen fields. The freeze is
        // lifted before the new headers print so that they read the new row.
        frozen_[ds] = last_row;
        for (int g = groups - 1; g >= changed; --g)
          if (sec.group_footers[g] >= 0) PrintBand(sec.group_footers[g]);
        frozen_.erase(ds);
      }
      if (changed < groups) {
        // Totals are reset from the changed group inward, and LINE# restarts in each new group.
        ResetAggregates(AggregateScope::Group, s, changed);
        line_no_ = 0;
        for (int g = changed; g < groups; ++g) PrintBand(sec.group_headers[g]);
      }
      ++line_no_;
      // Section, group and report totals take the row before the master band prints, so it shows
      // totals that include itself. Page totals take it afterwards, so a page break inside
      // PrintBand cannot reset them and lose it; the row counts on the page where it lands.
      Accumulate(s, false);
      PrintBand(sec.master);
      Accumulate(s, true);
      // A snapshot is taken only when the template reads fields of this dataset.
      if (!snapshot_fields.empty()) last_row = TakeSnapshot(ds, snapshot_fields);
      previous = std::move(values);
      any = true;
      try {
        ds->Next();
      } catch (...) {
        RethrowAt("Полоса", master.name);
      }
    }
    // An empty dataset prints no group footers, and its section footer reads the dataset directly.
    if (any) frozen_[ds] = last_row;
    if (any)
      for (int g = groups - 1; g >= 0; --g)
        if (sec.group_footers[g] >= 0) PrintBand(sec.group_footers[g]);
    if (sec.footer >= 0) PrintBand(sec.footer);
    frozen_.erase(ds);
    repeat_header_ = -1;
  }

  std::vector<Value> GroupValues(const DataSection& sec) {
    std::vector<Value> values;
    for (int b : sec.group_headers) {
      try {
        values.push_back(tpl_.bands[b].condition.Evaluate(*this));
      } catch (...) {
        RethrowAt("Полоса", tpl_.bands[b].name);
      }
    }
    return values;
  }

  // The fields of `ds` the template reads: kept from the last row for the
  // footers, which print after the dataset has moved on.
  std::vector<std::string> SnapshotFields(IReportDataset* ds) const {
    std::vector<std::string> fields;
    for (const FieldRef& ref : tpl_.field_refs)
      if (in_.datasets.FindUpper(ref.dataset) == ds && ds->HasField(ref.field)) fields.push_back(ref.field);
    return fields;
  }

  static Snapshot TakeSnapshot(IReportDataset* ds, const std::vector<std::string>& fields) {
    Snapshot snapshot;
    for (const std::string& f : fields) snapshot[f] = ds->Field(f);
    return snapshot;
  }

  // ---- totals ----

  void ResetAggregates(AggregateScope scope, int section, int from_group) {
    for (size_t i = 0; i < acc_.size(); ++i) {
      const AggregateSlot& slot = tpl_.aggregates[i];
      if (slot.scope != scope) continue;
      // Page scope ignores the section. Group scope resets only groups at from_group or deeper.
      if (scope != AggregateScope::Page && slot.section != section) continue;
      if (scope == AggregateScope::Group && slot.group < from_group) continue;
      acc_[i].Reset();
    }
  }

  void Accumulate(int section, bool page_scope) {
    for (size_t i = 0; i < acc_.size(); ++i) {
      const AggregateSlot& slot = tpl_.aggregates[i];
      if ((slot.scope == AggregateScope::Page) != page_scope) continue;
      // A section of -1 takes rows from every section. COUNT has no argument, so it adds a null
      // value, which only rows_ counts.
      if (slot.section >= 0 && slot.section != section) continue;
      try {
        acc_[i].Add(slot.argument ? Expression::EvaluateNode(*slot.argument, *this) : Value());
      } catch (...) {
        RethrowAt("Объект", slot.object);
      }
    }
  }

  // ---- objects ----

  BandLayout LayoutBand(const Band& band) {
    BandLayout layout;
    layout.height = band.height;
    for (const TemplateObject& object : band.objects) {
      try {
        LayoutObject(object, layout);
      } catch (...) {
        RethrowAt("Объект", BaseOf(object).name);
      }
    }
    // Growing boxes reach down to the band's bottom, so that the cells of a
    // table row stay as high as its highest cell.
    for (size_t i : layout.stretched) {
      RectMM& box = std::get<PageText>(layout.items[i]).box;
      box.height = std::max(box.height, layout.height - box.y);
    }
    return layout;
  }

  bool IsVisible(const ObjectBase& o) {
    // With no condition, the constant decides.
    if (o.visible.condition.IsEmpty()) return o.visible.constant;
    return o.visible.condition.Evaluate(*this).AsBool();
  }

  std::string EvaluateMemo(const MemoText& memo, const std::string& format) {
    std::string out;
    for (const MemoPart& part : memo.Parts())
      out += part.expression.IsEmpty() ? part.literal : FormatValue(part.expression.Evaluate(*this), format);
    return out;
  }

  // Only x gets the left margin; y stays relative to the band until Place offsets it.
  RectMM OnPage(const RectMM& box) const { return {box.x + tpl_.page.left, box.y, box.width, box.height}; }

  void LayoutObject(const TemplateObject& object, BandLayout& layout) {
    if (!IsVisible(BaseOf(object))) return;
    std::visit([&](const auto& o) { Layout(o, layout); }, object);
  }

  void Layout(const TextObject& t, BandLayout& layout) {
    std::string text = EvaluateMemo(t.text, t.format);
    FontSpec font = t.font;
    bool visible = true;
    if (in_.before_print) {
      TextPrintState state{t.name, t.tag, font, visible};
      // The hook may change the font or hide the object; a hidden object adds no item.
      in_.before_print(state);
      if (!visible) return;
    }
    const bool turned = t.rotation == 90 || t.rotation == 270;
    // For 90 or 270 degrees the text frame swaps width and height.
    const double frame_width = turned ? t.box.height : t.box.width;
    const double frame_height = turned ? t.box.width : t.box.height;
    TextBoxStyle style{font, t.align, t.valign, t.wrap, t.padding, t.fit};
    TextLayout lines = LayoutText(text, style, frame_width, frame_height, !t.stretch, *in_.measurer);
    PageText item;
    item.name = t.name;
    item.box = OnPage(t.box);
    if (t.stretch) {
      // A stretching box is never shorter than in the template. Its index is recorded before the
      // emplace below, so it points at this item.
      item.box.height = std::max(t.box.height, lines.needed_height);
      layout.height = std::max(layout.height, t.box.y + item.box.height);
      layout.stretched.push_back(layout.items.size());
    }
    item.font = font;
    // The laid-out font size can differ from the template's when the fit is Shrink.
    item.font.size = lines.font_size;
    item.frame = t.frame;
    item.fill = t.fill;
    item.rotation = t.rotation;
    item.line_height = lines.line_height;
    item.lines = std::move(lines.lines);
    item.text = std::move(text);
    layout.items.emplace_back(std::move(item));
  }

  void Layout(const LineObject& l, BandLayout& layout) {
    const double left = tpl_.page.left;
    // Both ends of the line get the left margin; the y ends stay band-relative.
    layout.items.emplace_back(PageLine{l.name, l.x1 + left, l.y1, l.x2 + left, l.y2, l.width, l.color, l.style});
  }

  void Layout(const RectObject& r, BandLayout& layout) {
    layout.items.emplace_back(PageRect{r.name, OnPage(r.box), r.line_width, r.color, r.fill});
  }

  void Layout(const PictureObject& p, BandLayout& layout) {
    layout.items.emplace_back(PagePicture{p.name, OnPage(p.box), p.keep_aspect, p.data});
  }

  void Layout(const BarcodeObject& b, BandLayout& layout) {
    // The barcode data is evaluated with no number format, and every item RenderBarcode returns
    // goes into the band.
    for (PageItem& item : RenderBarcode(b, EvaluateMemo(b.data, {}), OnPage(b.box), *in_.measurer))
      layout.items.push_back(std::move(item));
  }

  const ReportTemplate& tpl_;
  const PrepareInput& in_;
  std::vector<Accumulator> acc_;
  std::vector<Page> pages_;
  double footer_reserve_ = 0;
  double y_ = 0, content_top_ = 0;
  SideColumns columns_;
  int64_t page_no_ = 0, total_pages_ = 0, line_no_ = 0;
  int repeat_header_ = -1;
  std::unordered_map<const IReportDataset*, Snapshot> frozen_;
};

}  // namespace

PreparedReport PrepareReport(const ReportTemplate& tpl, const PrepareInput& input) {
  return Preparer(tpl, input).Run();
}

}  // namespace ks::report
