// Table files from arbitrary bytes: the .dbf header and records. The bytes
// become a .dbf (beside an empty memo file, so that memo fields are read
// too), which is opened without its index and walked both ways, every
// field read as the table layer reads it. Only the engine's own errors may
// come out; anything else (a crash, a hang, another exception) is a finding.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/errors.h"
#include "scratch.h"
#include "storage/cbfield.h"
#include "storage/engine/fpt.h"
#include "storage/engine/table.h"

namespace {

using namespace ks::engine;

// The run's scratch folder, holding an empty memo file.
struct Folder : ks::fuzz::ScratchDir {
  Folder() : ScratchDir("dbf") { FptFile::Create(*File::Create(path / "t.fpt")); }
};

void ReadFields(Table& t) {
  for (size_t i = 0; i < t.fields().size(); ++i) {
    const DbfField& f = t.fields()[i];
    try {
      if (f.type == 'M')
        t.MemoBytes(int(i));
      else
        ks::ReadFieldText(t.FieldBytes(int(i)), f.type, f.decimals);
    } catch (const ks::Exception&) {
      // A damaged value or memo pointer: reported, the walk goes on.
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Folder scratch;
  const auto path = scratch.path / "t.dbf";
  ks::fuzz::WriteInput(path, data, size);
  try {
    OpenOptions options;
    options.open_index = false;
    options.read_only = true;
    auto t = Table::Open(path, options);
    const uint32_t count = t->RecordCount();
    uint32_t steps = 0;
    for (t->Top(); !t->Eof() && steps <= count; t->Skip(1), ++steps) ReadFields(*t);
    if (steps > count) std::abort();  // the walk did not end
    steps = 0;
    for (t->Bottom(); !t->Bof() && !t->Eof() && steps <= count; t->Skip(-1), ++steps) ReadFields(*t);
    if (steps > count) std::abort();
    t->Go(count / 2 + 1);
    if (!t->Eof()) ReadFields(*t);
  } catch (const ks::Exception&) {
    // Damaged or foreign: reported, as it should be.
  }
  return 0;
}
