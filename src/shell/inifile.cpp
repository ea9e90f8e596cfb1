#include "shell/inifile.h"

#include "base/atomicfile.h"
#include "base/codepage.h"

namespace ks {
namespace fs = std::filesystem;

fs::path ChooseIniFile(const fs::path& program_folder, const CommandLine& command_line) {
  fs::path file = program_folder / "ks.ini";
  for (const std::string& name : command_line.ini_names) file = program_folder / name;
  for (const std::string& path : command_line.ini_paths) file = path;
  return file;
}

void LoadIniFile(const fs::path& file, SettingsImage& image) {
  std::string bytes;
  if (!ReadWholeFile(file, bytes)) {
    image.Clear();
    return;
  }
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  bool ascii = true;
  for (char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  image.Parse(!ascii && IsValidUtf8(bytes) ? bytes : Cp1251ToUtf8(bytes));
}

void SaveIniFile(const fs::path& file, const SettingsImage& image) {
  const std::string text = image.Serialize();
  auto cp1251 = TryUtf8ToCp1251(text);
  WriteFileAtomically(file, cp1251 ? *cp1251 : text);
}

}  // namespace ks
