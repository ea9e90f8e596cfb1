// Reads the input as a bank directory the user chose: its first byte says
// whether it stands as an ED807 message, a DBF table or a ZIP archive. A
// directory is either refused with the program's message or read whole, and
// every value read fits its BANK field.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/codepage.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "scratch.h"
#include "service/bankimport.h"
#include "storage/schema.h"

namespace {

const std::filesystem::path& Scratch() {
  static const ks::fuzz::ScratchDir dir("bank");
  return dir.path;
}

void Check(const ks::BankDirectory& directory) {
  const ks::TTableDef& bank = *ks::TableDefByName("BANK");
  for (const auto& row : directory.rows) {
    if (row.size() != directory.fields.size()) std::abort();
    for (size_t i = 0; i < row.size(); ++i) {
      if (row[i].type() != ks::ValueType::String) continue;
      const std::string text = row[i].AsString();
      if (!ks::TryUtf8ToCp1251(text)) std::abort();
      for (const ks::TFieldDef& f : bank.fields)
        if (f.name == directory.fields[i] && ks::CharCount(text) > static_cast<size_t>(f.size)) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* kNames[] = {"bnkseek.xml", "bnkseek.dbf", "bik0101.zip"};
  const std::filesystem::path file = Scratch() / kNames[data[0] % 3];
  ks::fuzz::WriteInput(file, data + 1, size - 1);
  try {
    Check(ks::ReadBankSource(file, Scratch()));
  } catch (const ks::Exception&) {
  }
  return 0;
}
