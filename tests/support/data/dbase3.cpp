#include "support/data/dbase3.h"

#include <fstream>
#include <stdexcept>

#include "base/codepage.h"
#include "base/keytext.h"

namespace ks::test {
namespace {

void Put16(std::string& s, size_t at, uint32_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& s, size_t at, uint32_t v) {
  Put16(s, at, v & 0xFFFF);
  Put16(s, at + 2, v >> 16);
}

}  // namespace

void WriteDbase3(const std::filesystem::path& file, const std::vector<Dbase3Field>& fields,
                 const std::vector<std::vector<std::string>>& rows) {
  int width = 1;
  for (const Dbase3Field& f : fields) width += f.width;
  std::string bytes(32, '\0');
  bytes[0] = 0x03;
  bytes[1] = 124;  // 2024-05-17
  bytes[2] = 5;
  bytes[3] = 17;
  Put32(bytes, 4, static_cast<uint32_t>(rows.size()));
  Put16(bytes, 8, static_cast<uint32_t>(32 * fields.size() + 33));
  Put16(bytes, 10, static_cast<uint32_t>(width));
  for (const Dbase3Field& f : fields) {
    std::string d(32, '\0');
    d.replace(0, f.name.size(), f.name);
    d[11] = f.type;
    d[16] = static_cast<char>(f.width);
    d[17] = static_cast<char>(f.decimals);
    bytes += d;
  }
  bytes += '\x0D';
  for (const auto& row : rows) {
    if (row.size() != fields.size()) throw std::runtime_error("WriteDbase3: row width");
    bytes += ' ';
    for (size_t i = 0; i < fields.size(); ++i) {
      const std::string text = Utf8ToCp866Memo(row[i]);
      const size_t w = static_cast<size_t>(fields[i].width);
      bytes += fields[i].type == 'N' ? std::string(w - std::min(w, text.size()), ' ') + text.substr(0, w)
                                     : (text + std::string(w, ' ')).substr(0, w);
    }
  }
  bytes += '\x1A';
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("WriteDbase3: cannot write " + file.string());
}

const std::vector<Dbase3Field>& BnkseekFields() {
  static const std::vector<Dbase3Field> kFields = {
      {"REAL", 'C', 4},   {"PZN", 'C', 2},    {"UER", 'C', 1},    {"RGN", 'C', 2},     {"IND", 'C', 6},
      {"TNP", 'C', 1},    {"NNP", 'C', 25},   {"ADR", 'C', 30},   {"RKC", 'C', 9},     {"NAMEP", 'C', 45},
      {"NAMEN", 'C', 30}, {"NEWNUM", 'C', 9}, {"NEWKS", 'C', 9},  {"PERMFO", 'C', 6},  {"SROK", 'C', 2},
      {"AT1", 'C', 7},    {"AT2", 'C', 7},    {"TELEF", 'C', 25}, {"REGN", 'C', 9},    {"OKPO", 'C', 8},
      {"DT_IZM", 'D', 8}, {"CKS", 'C', 6},    {"KSNP", 'C', 20},  {"DATE_IN", 'D', 8}, {"DATE_CH", 'D', 8},
      {"VKEY", 'C', 8},   {"VKEYDEL", 'C', 8}};
  return kFields;
}

std::vector<std::string> BnkseekRow(const std::vector<std::pair<std::string, std::string>>& values) {
  std::vector<std::string> row;
  for (const Dbase3Field& f : BnkseekFields()) {
    std::string v;
    for (const auto& [name, text] : values)
      if (name == f.name) v = text;
    row.push_back(v);
  }
  return row;
}

}  // namespace ks::test
