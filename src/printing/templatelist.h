// The templates a printable object offers, and how they are found on disk.
//
// Each entry carries the template flags: bits 0..2 the directives
// FONTSIZEFIXED (1), FONTNAMEFIXED (2) and STANDALONE (4), bits 8..15 the
// device kind that prints it (0 our report template, 1 workbook, 2 word
// document, 3 export procedure).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ks {

inline constexpr int kFlagFontSizeFixed = 1;
inline constexpr int kFlagFontNameFixed = 2;
inline constexpr int kFlagStandalone = 4;

enum DeviceKind { kDeviceReport = 0, kDeviceExcel = 1, kDeviceWord = 2, kDeviceProc = 3 };
inline int DeviceKindOf(int flags) { return (flags >> 8) & 0xFF; }
inline int DeviceFlags(int kind) { return kind << 8; }

// The display name of the kind's default template.
inline constexpr const char* kStandardReportName = "Стандартный";
// Our report templates.
inline constexpr const char* kReportTemplateExtension = ".ksr";

struct TemplateEntry {
  std::string name;  // display name
  std::string path;  // full path (for an export procedure: its registered key)
  int flags = 0;
};

struct TemplateList {
  std::vector<TemplateEntry> entries;
  // Files that could not be read while listing (each message names its file).
  std::vector<std::string> problems;

  // Index of the entry with that display name (without case), or -1.
  int IndexOf(std::string_view name) const;
  const TemplateEntry* Find(std::string_view name) const;
  size_t Size() const { return entries.size(); }
  bool Empty() const { return entries.empty(); }
};

// A kind of template file the listing picks up: by extension (compared
// without case), with or without reading directives from its head.
struct TemplateFileKind {
  std::string extension;  // ".ksr"
  int device_kind = kDeviceReport;
  bool reads_directives = false;
};

// The directives "{$KEY VALUE}" of a template's first 4096 bytes, in order.
std::vector<std::pair<std::string, std::string>> ReadDirectives(std::string_view head);

// Lists the templates of `folder` for a kind whose numbered templates are
// named prefix + four digits (r0Ad0003). Files are visited in the order of
// their names, so the listing does not depend on the file system. The
// numbered template with a directive and the highest number becomes
// "Стандартный"; other numbered templates show their REPORTNAME; other
// files their file names. The list is sorted by display name (without
// case) with "Стандартный" first. A file that cannot be read is left out
// and reported in `problems`; the others are listed.
TemplateList ScanTemplates(std::string_view prefix, const std::filesystem::path& folder,
                           const std::vector<TemplateFileKind>& kinds);

// True when `folder` holds at least one file of the kinds.
bool HasTemplates(const std::filesystem::path& folder, const std::vector<TemplateFileKind>& kinds);

}  // namespace ks
