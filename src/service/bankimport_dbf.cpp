// The old directory: bnkseek.dbf, a dBASE table in the DOS code page. Its
// fields that BANK also has are copied: character fields into BANK's texts,
// date fields into its dates; any other pairing is refused.
#include <memory>

#include "base/codepage.h"
#include "base/errors.h"
#include "base/format.h"
#include "base/rucase.h"
#include "service/bankimport.h"
#include "service/bankimport_rows.h"
#include "storage/cbfield.h"
#include "storage/engine/table.h"

namespace ks {
namespace {

constexpr const char* kRequired[] = {"VKEY", "NEWNUM", "NAMEP", "NNP"};

// A source field copied into BANK.
struct Copied {
  int source;
  int target;
  char type;
};

std::unique_ptr<engine::Table> OpenSource(const std::filesystem::path& dbf) {
  try {
    engine::OpenOptions options;
    options.read_only = true;
    options.open_index = false;
    return engine::Table::Open(dbf, options);
  } catch (const std::exception& e) {
    throw Exception("Ошибка открытия файла " + dbf.string() + ": " + e.what());
  }
}

}  // namespace

BankDirectory ReadBnkseekDbf(const std::filesystem::path& dbf) {
  std::unique_ptr<engine::Table> source = OpenSource(dbf);
  BankDirectory directory;
  bankimport::RowBuilder builder(directory);

  const auto& fields = source->fields();
  auto source_index = [&](std::string_view name) { return source->FieldIndex(name); };
  for (const char* name : kRequired)
    if (source_index(name) < 0) throw Exception(Format("Поле \"%s\" не найдено", {Value(name)}));

  // The structure is checked before a single row is read.
  std::vector<Copied> copied;
  for (size_t i = 0; i < fields.size(); ++i) {
    const int target = builder.Index(fields[i].name);
    if (target < 0) continue;
    if (fields[i].type != (builder.IsDate(target) ? 'D' : 'C')) throw Exception("Unexpected data type");
    copied.push_back({static_cast<int>(i), target, fields[i].type});
  }
  const int vkey = source_index("VKEY"), namep = source_index("NAMEP"), nnp = source_index("NNP");
  auto text = [&](int field) { return Cp866MemoToUtf8(source->FieldBytes(field)); };

  try {
    for (source->Top(); !source->Eof(); source->Skip(1)) {
      if (source->RecNo() == 0) break;
      if (source->Deleted()) continue;
      std::vector<Value> row = builder.NewRow();
      for (const Copied& c : copied) {
        if (c.type == 'C')
          builder.SetText(row, c.target, text(c.source));
        else
          row[c.target] = ReadFieldText(source->FieldBytes(c.source), 'D', 0);
      }
      builder.SetDerived(row, text(namep), text(nnp), text(vkey));
      directory.rows.push_back(std::move(row));
    }
  } catch (const EcbException&) {
    throw Exception("d4top failed");
  }
  // An empty table would leave the directory without a bank.
  if (directory.rows.empty())
    throw Exception("В файле справочника банков " + dbf.filename().string() + " нет ни одной записи");
  return directory;
}

}  // namespace ks
