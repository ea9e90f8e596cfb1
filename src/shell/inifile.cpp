#include "shell/inifile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "base/atomicfile.h"
#include "base/codepage.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/rucase.h"

namespace ks {
namespace fs = std::filesystem;

fs::path ChooseIniFile(const fs::path& program_folder, const CommandLine& command_line) {
  fs::path file = program_folder / "ks.ini";
  for (const std::string& name : command_line.ini_names) file = program_folder / name;
  for (const std::string& path : command_line.ini_paths) file = path;
  return file;
}

namespace {

// The bytes of a settings file; false when there is none. Only a regular
// file of a sane size is read (a device or a pipe could give bytes without
// end or never answer).
bool ReadIniBytes(const fs::path& file, std::string& bytes) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (ec || status.type() == fs::file_type::not_found) return false;
  const std::string refused = "Файл настроек " + file.string() + " не прочитан: ";
  if (status.type() != fs::file_type::regular) throw Exception(refused + "это не обычный файл");
  const uintmax_t size = fs::file_size(file, ec);
  if (ec) throw Exception(refused + ec.message());
  if (size > kMaxIniFileBytes)
    throw Exception(refused + "размер " + std::to_string(size) + " байт больше допустимого (" +
                    std::to_string(kMaxIniFileBytes) + ")");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Exception(refused + std::strerror(errno));
  bytes.assign(size_t(size), '\0');
  in.read(bytes.data(), std::streamsize(size));
  bytes.resize(size_t(in.gcount()));
  if (in.bad()) throw Exception(refused + "ошибка чтения");
  return true;
}

// The file's text in UTF-8 (CP1251 unless it is valid UTF-8 holding
// non-ASCII text), without a byte-order mark; `utf8` tells which.
std::string DecodeIni(std::string bytes, bool* utf8 = nullptr) {
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  bool ascii = true;
  for (char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  const bool is_utf8 = !ascii && IsValidUtf8(bytes);
  if (utf8) *utf8 = is_utf8;
  return is_utf8 ? bytes : Cp1251ToUtf8(bytes);
}

// "[name]" (after blanks) names this section, without regard to case.
bool IsSectionLine(std::string_view line, std::string_view section) {
  const std::string t = Trim(line);
  if (t.empty() || t.front() != '[') return false;
  const size_t close = t.find(']');
  return SameText(Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1)), section);
}

}  // namespace

void LoadIniFile(const fs::path& file, SettingsImage& image) {
  std::string bytes;
  if (!ReadIniBytes(file, bytes)) {
    image.Clear();
    return;
  }
  image.Parse(DecodeIni(std::move(bytes)));
}

void WriteIniValue(const fs::path& file, std::string_view section, std::string_view key,
                   std::string_view value) {
  std::string bytes;
  bool utf8 = false;
  const std::string text = ReadIniBytes(file, bytes) ? DecodeIni(std::move(bytes), &utf8) : std::string();
  // Lines as they are, their ends kept.
  std::vector<std::string> lines;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(pos, end - pos));
    pos = end;
  }
  const std::string eol = text.find("\r\n") != std::string::npos || text.empty() ? "\r\n" : "\n";
  const std::string entry = std::string(key) + "=" + std::string(value) + eol;
  auto is_key = [&](const std::string& line) {
    const std::string t = Trim(line);
    const size_t eq = t.find('=');
    return !t.empty() && t[0] != ';' && t[0] != '[' && eq != std::string::npos &&
           SameText(Trim(t.substr(0, eq)), key);
  };
  auto in_section = std::find_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return IsSectionLine(l, section); });
  if (in_section == lines.end()) {
    if (!lines.empty() && !lines.back().ends_with("\n")) lines.back() += eol;
    lines.push_back("[" + std::string(section) + "]" + eol);
    lines.push_back(entry);
  } else {
    auto end = std::find_if(std::next(in_section), lines.end(), [](const std::string& l) {
      const std::string t = Trim(l);
      return !t.empty() && t.front() == '[';
    });
    auto found = std::find_if(std::next(in_section), end, is_key);
    if (found != end) {
      *found = entry;
    } else {
      // After the section's last non-blank line.
      auto after = end;
      while (after != std::next(in_section) && Trim(*std::prev(after)).empty()) --after;
      if (!std::prev(after)->ends_with("\n")) *std::prev(after) += eol;
      lines.insert(after, entry);
    }
  }
  std::string out;
  for (const std::string& l : lines) out += l;
  auto cp1251 = utf8 ? std::nullopt : TryUtf8ToCp1251(out);
  WriteFileAtomically(file, cp1251 ? *cp1251 : out);
}

void SaveIniFile(const fs::path& file, const SettingsImage& image) {
  const std::string text = image.Serialize();
  auto cp1251 = TryUtf8ToCp1251(text);
  WriteFileAtomically(file, cp1251 ? *cp1251 : text);
}

}  // namespace ks
