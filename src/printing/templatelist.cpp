/*
 * Finds report templates in a folder and builds the list a printable object offers. Folder files
 * are sorted by name and matched to a template kind by extension. For kinds that read directives,
 * the head of each file is scanned for "{$KEY VALUE}" directives, which set flag bits and display
 * names. After every file is listed, the default numbered template is renamed and the entries are
 * reordered by display name.
 */
#include "printing/templatelist.h"

#include <algorithm>
#include <fstream>

#include "base/numtext.h"
#include "base/rucase.h"

namespace ks {
namespace {

constexpr size_t kDirectiveHead = 4096;

const TemplateFileKind* KindOf(const std::filesystem::path& file,
                               const std::vector<TemplateFileKind>& kinds) {
  const std::string ext = file.extension().string();
  for (const TemplateFileKind& k : kinds)
    if (SameText(ext, k.extension)) return &k;
  return nullptr;
}

// The files of the folder in the order of their names.
std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // Listing errors end the loop quietly, so an unreadable folder gives an empty list rather than
  // an exception; entries whose type cannot be read are skipped.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (it->is_regular_file(type_ec)) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
  return files;
}

// The number of a template named prefix + four digits, or nothing.
std::optional<int64_t> TemplateNumber(const std::string& name, std::string_view prefix) {
  // Example: prefix "r0Ad" with name "r0Ad0003" gives 3, and a name of any other length gives
  // nothing.
  if (name.size() != 8) return std::nullopt;  // prefix and digits are ASCII
  if (!SameText(name.substr(0, 4), prefix)) return std::nullopt;
  return ParseInt(name.substr(4, 4));
}

bool ReadHead(const std::filesystem::path& file, std::string& head) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  // The buffer is sized up front and then shrunk to the bytes actually read, so a short file gives
  // a short head; only a hard read error fails.
  head.assign(kDirectiveHead, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  if (in.bad()) return false;
  head.resize(static_cast<size_t>(in.gcount()));
  return true;
}

}  // namespace

int TemplateList::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < entries.size(); ++i)
    if (SameText(entries[i].name, name)) return static_cast<int>(i);
  return -1;
}

const TemplateEntry* TemplateList::Find(std::string_view name) const {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : &entries[static_cast<size_t>(i)];
}

std::vector<std::pair<std::string, std::string>> ReadDirectives(std::string_view head) {
  std::vector<std::pair<std::string, std::string>> out;
  head = head.substr(0, kDirectiveHead);
  // Each "{$" starts a candidate, and the next search begins one character past it, so a malformed
  // candidate does not hide a later one. "{$REPORTNAME Monthly bill}" gives key REPORTNAME and
  // value "Monthly bill", spaces included.
  for (size_t pos = head.find("{$"); pos != std::string_view::npos; pos = head.find("{$", pos + 1)) {
    const size_t space = head.find(' ', pos + 2);
    if (space == std::string_view::npos) continue;
    const size_t close = head.find('}', space + 1);
    if (close == std::string_view::npos) continue;
    const std::string_view key = head.substr(pos + 2, space - pos - 2);
    const std::string_view value = head.substr(space + 1, close - space - 1);
    // Candidates with an empty key or an empty value are dropped.
    if (key.empty() || value.empty()) continue;
    out.emplace_back(key, value);
  }
  return out;
}

TemplateList ScanTemplates(std::string_view prefix, const std::filesystem::path& folder,
                           const std::vector<TemplateFileKind>& kinds) {
  TemplateList list;
  int default_index = -1;
  int64_t best = -1;
  for (const std::filesystem::path& file : FilesOf(folder)) {
    const TemplateFileKind* kind = KindOf(file, kinds);
    if (!kind) continue;
    TemplateEntry entry{file.stem().string(), file.string(), DeviceFlags(kind->device_kind)};
    if (kind->reads_directives) {
      std::string head;
      if (!ReadHead(file, head)) {
        list.problems.push_back("Не удалось прочитать шаблон отчета \"" + file.string() + "\"");
        continue;
      }
      // The default check below runs inside the directive loop, so a numbered file with no
      // directives never competes.
      const std::optional<int64_t> number = TemplateNumber(entry.name, prefix);
      for (const auto& [key, value] : ReadDirectives(head)) {
        if (number) {
          if (key == "REPORTNAME") entry.name = value;
          // Using >= lets the later file in name order win when two files share a number.
          if (*number >= best) {
            best = *number;
            default_index = static_cast<int>(list.entries.size());
          }
        }
        // Keys and the value are compared case-sensitively, so only the exact value ON sets a bit.
        if (value == "ON") {
          if (key == "FONTSIZEFIXED") entry.flags |= kFlagFontSizeFixed;
          if (key == "FONTNAMEFIXED") entry.flags |= kFlagFontNameFixed;
          if (key == "STANDALONE") entry.flags |= kFlagStandalone;
        }
      }
    }
    list.entries.push_back(std::move(entry));
  }
  // default_index points into entries before sorting; it is used here and in the loop below,
  // before the order changes.
  if (default_index >= 0) list.entries[static_cast<size_t>(default_index)].name = kStandardReportName;

  std::vector<std::pair<std::string, TemplateEntry>> keyed;
  for (size_t i = 0; i < list.entries.size(); ++i) {
    const bool is_default = static_cast<int>(i) == default_index;
    // The sort key is "0" for the default and "1" for the rest, followed by the upper-cased name,
    // so the default sorts first. The sort is stable, so equal names keep their file-name order.
    keyed.emplace_back((is_default ? "0" : "1") + RuUpper(list.entries[i].name), list.entries[i]);
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) list.entries[i] = std::move(keyed[i].second);
  return list;
}

bool HasTemplates(const std::filesystem::path& folder, const std::vector<TemplateFileKind>& kinds) {
  for (const std::filesystem::path& file : FilesOf(folder))
    if (KindOf(file, kinds)) return true;
  return false;
}

}  // namespace ks
