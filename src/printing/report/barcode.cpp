/*
 * Renders a barcode object into page items with the zint library. The object's type picks a
 * symbology row, zint encodes the data into vector rectangles, and those are scaled into the given
 * box in millimetres. Linear codes are stretched to fill the box and may get a centred
 * human-readable line below the bars. Two-dimensional codes keep their aspect ratio and are
 * centred. Encoding failures become exceptions that carry zint's error text.
 */
#include "printing/report/barcode.h"

#include <zint.h>

#include <algorithm>
#include <memory>

#include "base/errors.h"
#include "printing/report/textlayout.h"

namespace ks::report {
namespace {

struct SymbologyRow {
  BarcodeType type;
  int symbology;
  int input_mode;
  bool two_dimensional;
  const char* name;
};

// QR and PDF417 take the UTF-8 bytes as they are (payment QR codes state
// their own character set inside the data).
constexpr SymbologyRow kSymbologies[] = {
    {BarcodeType::Ean13, BARCODE_EANX, UNICODE_MODE, false, "EAN-13"},
    {BarcodeType::Code128, BARCODE_CODE128, UNICODE_MODE, false, "Code 128"},
    {BarcodeType::Qr, BARCODE_QRCODE, DATA_MODE, true, "QR"},
    {BarcodeType::Pdf417, BARCODE_PDF417, DATA_MODE, true, "PDF417"},
};

const SymbologyRow& Row(BarcodeType type) {
  for (const SymbologyRow& row : kSymbologies)
    if (row.type == type) return row;
  // An unknown type falls back to the Code 128 row.
  return kSymbologies[1];
}

struct SymbolDeleter {
  // Lets unique_ptr release the zint symbol on every exit path, including the throws below.
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

}  // namespace

std::vector<PageItem> RenderBarcode(const BarcodeObject& object, const std::string& data, const RectMM& box,
                                    ITextMeasurer& measurer) {
  std::vector<PageItem> items;
  // Empty data, or a box without area, gives no items rather than an error.
  if (data.empty() || box.width <= 0 || box.height <= 0) return items;
  const SymbologyRow& row = Row(object.type);
  std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
  if (!symbol) throw Exception("Недостаточно памяти для штрихкода");
  symbol->symbology = row.symbology;
  symbol->input_mode = row.input_mode;
  // zint draws no text; the human-readable line is laid out separately in the object's font.
  symbol->show_hrt = 0;
  // Data longer than ZINT_MAX_DATA_LEN is rejected before encoding. Return codes below ZINT_ERROR
  // count as warnings and are accepted; a code at or above it from either call, or a missing
  // vector, throws.
  if (data.size() > ZINT_MAX_DATA_LEN ||
      ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                      static_cast<int>(data.size())) >= ZINT_ERROR ||
      ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
    throw Exception(std::string("Данные не подходят для штрихкода ") + row.name + ": " + symbol->errtxt);

  // The bounding box of the modules, quiet zones left out.
  float min_x = 1e30f, min_y = 1e30f, max_x = -1e30f, max_y = -1e30f;
  // The bounds are taken from the rectangles themselves, so whitespace around the symbol does not
  // shrink the drawn code.
  for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
    min_x = std::min(min_x, r->x);
    min_y = std::min(min_y, r->y);
    max_x = std::max(max_x, r->x + r->width);
    max_y = std::max(max_y, r->y + r->height);
  }
  // With no rectangles the bounds stay inverted (min 1e30, max -1e30), so this returns no items.
  if (max_x <= min_x || max_y <= min_y) return items;

  const std::string human = reinterpret_cast<const char*>(symbol->text);
  // Text is drawn only for linear codes, when the object asks for it and zint supplied text.
  const bool with_text = object.show_text && !row.two_dimensional && !human.empty();
  const double text_height = with_text ? measurer.LineHeight(object.font) : 0;
  RectMM bars = box;
  // The text height is taken out of the box, clamped at zero when the line is taller than the box.
  bars.height = std::max(0.0, box.height - text_height);

  // Separate x and y scales stretch linear codes; e.g. bars spanning 100 units in a 50 mm wide box
  // give sx = 0.5 mm per unit.
  double sx = bars.width / (max_x - min_x), sy = bars.height / (max_y - min_y);
  double ox = bars.x, oy = bars.y;
  if (row.two_dimensional) {
    // Two-dimensional codes take the smaller scale and are centred; e.g. a 25x25 unit QR code in a
    // 50x30 mm box gets s = 1.2, a 10 mm left offset and no top offset.
    const double s = std::min(sx, sy);
    ox += (bars.width - s * (max_x - min_x)) / 2;
    oy += (bars.height - s * (max_y - min_y)) / 2;
    sx = sy = s;
  }
  for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
    if (r->colour != -1 && r->colour != 7) continue;  // only the foreground
    PageRect rect;
    rect.name = object.name;
    rect.box = {ox + (r->x - min_x) * sx, oy + (r->y - min_y) * sy, r->width * sx, r->height * sy};
    // Bars are filled in the object's colour and drawn with no outline.
    rect.line_width = 0;
    rect.color = kNoColor;
    rect.fill = object.color;
    items.emplace_back(std::move(rect));
  }
  if (with_text) {
    TextBoxStyle style;
    style.font = object.font;
    style.align = HAlign::Center;
    style.padding = 0;
    style.wrap = false;
    PageText text;
    text.name = object.name;
    // The text strip spans the full box width directly under the bars, in the height taken from
    // them.
    text.box = {box.x, bars.Bottom(), box.width, text_height};
    text.font = object.font;
    text.text = human;
    // Laid out centred, with no wrapping and no padding, so the single line stays inside the
    // reserved strip.
    TextLayout layout = LayoutText(human, style, box.width, text_height, true, measurer);
    text.line_height = layout.line_height;
    text.lines = std::move(layout.lines);
    items.emplace_back(std::move(text));
  }
  return items;
}

}  // namespace ks::report
