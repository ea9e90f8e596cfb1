// A plain dBASE III table written byte by byte, as foreign programs write
// them (the Bank of Russia's bnkseek.dbf): texts in the DOS code page.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ks::test {

struct Dbase3Field {
  std::string name;
  char type = 'C';
  int width = 0;
  int decimals = 0;
};

// Rows hold one UTF-8 text per field (dates as YYYYMMDD); texts are padded
// or cut to the width and written in CP866.
void WriteDbase3(const std::filesystem::path& file, const std::vector<Dbase3Field>& fields,
                 const std::vector<std::vector<std::string>>& rows);

// The fields of the Bank of Russia's bnkseek.dbf, in its order.
const std::vector<Dbase3Field>& BnkseekFields();
// A bnkseek row: every field empty but those given (by name).
std::vector<std::string> BnkseekRow(const std::vector<std::pair<std::string, std::string>>& values);

}  // namespace ks::test
