#include "render/reportfont.h"

#include <QStringList>

#include "base/rucase.h"

namespace ks {
namespace {

struct FontAlias {
  const char* name;
  const char* family;
};
// Looked up with SameText, so letter case is ignored. The first match wins.
constexpr FontAlias kAliases[] = {{"Arial", "Liberation Sans"},
                                  {"Arial Cyr", "Liberation Sans"},
                                  {"Helvetica", "Liberation Sans"},
                                  {"Times New Roman", "Liberation Serif"},
                                  {"Times New Roman Cyr", "Liberation Serif"},
                                  {"Courier New", "Liberation Mono"}};

}  // namespace

QString ReportFontFamily(const std::string& name) {
  for (const FontAlias& a : kAliases)
    if (SameText(name, a.name)) return QString::fromUtf8(a.family);
  return QString::fromStdString(name);
}

QFont ReportQFont(const report::FontSpec& face, double pixels_per_point) {
  QFont font;
  const QString family = ReportFontFamily(face.name);
  font.setFamilies({family, QString::fromStdString(face.name)});
  // Rounded to the nearest pixel and never below 1. For example, 10 pt at 150/72 pixels per point
  // gives 20.83 + 0.5, which truncates to 21.
  font.setPixelSize(std::max(1, static_cast<int>(face.size * pixels_per_point + 0.5)));
  font.setBold(face.bold);
  font.setItalic(face.italic);
  font.setUnderline(face.underline);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferOutline);
  return font;
}

}  // namespace ks
