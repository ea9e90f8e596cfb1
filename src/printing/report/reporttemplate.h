// A report template in memory: the page, the bands and the objects on them
// (see templates/README.md for the file format).
//
// Bands print in this order: on the first page the title bands, then on
// every page the page headers (`firstpage="false"` skips page 1); then each
// data section; then the summary bands. Page footers close every page at
// its bottom. A data section is a master data band over a dataset with the
// bands around it: an optional header (reprinted at the top of each new
// page with repeat), group headers (outer first), the master data band,
// group footers (inner first), an optional footer.
//
// Totals (SUM, COUNT, AVG, MIN, MAX) add up the rows of master data bands:
// in a group header or footer the rows of that group; in a section's
// header, master band or footer the rows of that section so far; in a page
// header or footer the rows placed on the page; in a title or summary the
// rows of the whole report so far. A band named as the last argument
// limits the rows to that master band's.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "printing/report/expression.h"
#include "printing/report/memotext.h"
#include "printing/report/pagemodel.h"
#include "printing/report/sidecolumns.h"

namespace ks::report {

struct PageSetup {
  double width = 210, height = 297;  // mm, as printed (orientation applied)
  double left = 10, top = 10, right = 10, bottom = 10;
  bool landscape = false;
};

// Visible always, never, or when an expression is true.
struct Visibility {
  bool constant = true;
  Expression condition;
};

struct ObjectBase {
  std::string name;
  RectMM box;  // relative to the band's top-left corner (left margin)
  Visibility visible;
  std::string tag;
};

struct TextObject : ObjectBase {
  MemoText text;
  FontSpec font;
  HAlign align = HAlign::Left;
  VAlign valign = VAlign::Top;
  bool wrap = true;
  // Grows (and its band) to show all lines, and reaches down to the band's
  // bottom when another box made the band higher.
  bool stretch = false;
  TextFit fit = TextFit::Clip;
  double padding = 0.5;
  Frame frame;
  Color fill = kNoColor;
  int rotation = 0;
  std::string format;  // number picture for numeric values
};

struct LineObject : ObjectBase {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double width = 0.2;
  Color color = kBlack;
  LineStyle style = LineStyle::Solid;
};

struct RectObject : ObjectBase {
  double line_width = 0.2;
  Color color = kBlack;
  Color fill = kNoColor;
};

struct PictureObject : ObjectBase {
  std::shared_ptr<const std::string> data;
  bool keep_aspect = true;
};

enum class BarcodeType { Ean13, Code128, Qr, Pdf417 };

struct BarcodeObject : ObjectBase {
  BarcodeType type = BarcodeType::Code128;
  MemoText data;
  bool show_text = true;
  FontSpec font;  // of the human-readable text
  Color color = kBlack;
};

using TemplateObject = std::variant<TextObject, LineObject, RectObject, PictureObject, BarcodeObject>;

const ObjectBase& BaseOf(const TemplateObject& object);

enum class BandType {
  Title,
  PageHeader,
  PageFooter,
  Header,
  GroupHeader,
  MasterData,
  GroupFooter,
  Footer,
  Summary
};

const char* BandTypeName(BandType type);

struct Band {
  BandType type = BandType::Title;
  std::string name;
  double height = 0;
  std::vector<TemplateObject> objects;
  std::string dataset;            // MasterData: the dataset's name
  Expression condition;           // GroupHeader: a new group starts when it changes
  bool repeat = false;            // Header: reprinted at the top of each new page
  bool new_page = false;          // Header: its section starts on a new page
  bool first_page = true;         // PageHeader: printed on page 1 too
  bool uses_page_number = false;  // an object reads PAGE#
  std::optional<BesidePlace> beside;  // a data section's band in a column beside an earlier band
};

struct DataSection {
  int header = -1;
  std::vector<int> group_headers;  // outer first
  std::vector<int> group_footers;  // parallel to group_headers; -1 for none
  int master = -1;
  int footer = -1;
};

enum class AggregateScope { Report, Section, Group, Page };

struct AggregateSlot {
  AggregateKind kind = AggregateKind::Sum;
  std::shared_ptr<const ExprNode> argument;  // null for COUNT
  AggregateScope scope = AggregateScope::Report;
  int section = -1;    // the section whose rows count; -1 for all
  int group = -1;      // Group scope: the group's index in its section
  std::string object;  // the object holding the total, for messages
};

// A field read as DATASET.FIELD somewhere in the template.
struct FieldRef {
  std::string dataset;  // upper-cased
  std::string field;    // upper-cased
};

struct ReportTemplate {
  std::string file;   // for messages
  std::string title;  // the title attribute, else the file name
  PageSetup page;
  std::vector<Band> bands;
  std::vector<DataSection> sections;
  std::vector<AggregateSlot> aggregates;
  std::vector<FieldRef> field_refs;
  bool uses_total_pages = false;

  std::vector<int> BandsOfType(BandType type) const;
};

}  // namespace ks::report
