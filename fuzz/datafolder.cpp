// A data folder damaged on purpose, then `check`. The input is a list of
// 6-byte changes, each one byte of a table header field, a field
// descriptor, an index page, or a memo pointer (in a record or at a memo's
// block), set or flipped. `check` must never crash or hang, and when it
// passes, what a reader sees (every table's live records and memo texts,
// read straight from the files) must be what was stored, but for the two
// changes no check can tell from a real state: a count one below the
// records (an append cut short before its count) and a memo's length
// changed within its own blocks.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/atomicfile.h"
#include "scratch.h"
#include "shell/cli.h"
#include "shell/cli_dicts.h"
#include "shell/cli_storage.h"
#include "storage/cbdataset.h"
#include "storage/engine/table.h"
#include "storage/openrepair.h"

namespace {

namespace fs = std::filesystem;

struct Field {
  std::string bytes;
  bool memo = false;
};
using Row = std::vector<Field>;
using View = std::map<std::string, std::vector<Row>>;  // table file -> live rows

// The live records of every table in file order, memo texts in place of
// their block numbers, read without the indexes.
View ReaderView(const fs::path& folder) {
  View view;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().extension() != ".DBF") continue;
    auto table = ks::engine::Table::Open(e.path(), {.read_only = true, .open_index = false});
    std::vector<Row>& rows = view[e.path().filename().string()];
    for (uint32_t r = 1; r <= table->RecordCount(); ++r) {
      table->Go(r);
      if (table->Deleted()) continue;
      Row row;
      for (size_t f = 0; f < table->fields().size(); ++f) {
        const bool memo = table->fields()[f].type == 'M';
        row.push_back({memo ? table->MemoBytes(int(f)) : std::string(table->FieldBytes(int(f))), memo});
      }
      rows.push_back(std::move(row));
    }
  }
  return view;
}

// A memo whose length field was changed within its own blocks: a part of
// the text, or the text and the zero bytes that fill its last block.
bool MemoLengthChanged(const std::string& now, const std::string& stored) {
  if (now.size() <= stored.size()) return stored.compare(0, now.size(), now) == 0;
  return now.compare(0, stored.size(), stored) == 0 &&
         now.find_first_not_of('\0', stored.size()) == std::string::npos;
}

// A row that differs from the stored one only by such memos.
bool MemosResized(const Row& now, const Row& stored) {
  if (now.size() != stored.size()) return false;
  for (size_t i = 0; i < now.size(); ++i) {
    if (now[i].bytes == stored[i].bytes) continue;
    if (!now[i].memo || !MemoLengthChanged(now[i].bytes, stored[i].bytes)) return false;
  }
  return true;
}

// Whether what a reader sees now is the stored data, but for what no
// check can tell from a real state (see the top of the file).
bool SameAsStored(const View& now, const View& stored) {
  if (now.size() != stored.size()) return false;
  for (const auto& [name, rows] : stored) {
    const std::vector<Row>& have = now.at(name);
    const bool last_dropped = have.size() + 1 == rows.size();
    if (have.size() != rows.size() && !last_dropped) return false;
    for (size_t r = 0; r < have.size(); ++r)
      if (!MemosResized(have[r], rows[r])) return false;
  }
  return true;
}

struct CliRun {
  int rc = 0;
  std::string out, err;
};

CliRun Cli(const fs::path& data, std::vector<std::string> argv) {
  argv.insert(argv.begin(), {"--data", data.string()});
  ks::CliRegistry registry;
  ks::RegisterStorageCommands(registry);
  ks::RegisterDictionaryCommands(registry);
  std::ostringstream out, err;
  std::streambuf* const stderr_buffer = std::cerr.rdbuf(err.rdbuf());
  const int rc = ks::RunCli(argv, registry, data.parent_path() / "bin" / "dokumentor-cli", out, err);
  std::cerr.rdbuf(stderr_buffer);
  return {rc, out.str(), err.str()};
}

// The stored folder: firms, documents with memos (some deleted), and what
// a reader sees in it.
struct Baseline {
  ks::fuzz::ScratchDir dir{"datafolder",
                           fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()};
  fs::path data = dir.path / "DATA";
  std::map<std::string, std::string> files;
  View view;

  Baseline() {
    setenv("XDG_DATA_HOME", (dir.path / "home").c_str(), 1);
    if (Cli(data, {"init"}).rc != 0) std::abort();
    for (const char* name : {"SHRTNAME=Ромашка", "SHRTNAME=Лютик", "SHRTNAME=Василёк"})
      if (Cli(data, {"firm", "add", name, "INN=7707083893"}).rc != 0) std::abort();
    AddDocuments();
    if (Cli(data, {"check"}).rc != 0) std::abort();
    for (const auto& e : fs::directory_iterator(data))
      if (e.is_regular_file()) {
        std::string bytes;
        if (!ks::ReadWholeFile(e.path(), bytes)) std::abort();
        files[e.path().filename().string()] = bytes;
      }
    view = ReaderView(data);
  }

  void AddDocuments() {
    ks::TCBDataBase db;
    db.SetDataPath(data);
    ks::TCBDataSet doc(&db, "cbtDOC");
    doc.SetTableName("DOC.DBF");
    ks::OpenWithRepair(doc);
    for (int uid = 1; uid <= 6; ++uid) {
      doc.Append();
      doc.FieldByName("UID").SetAsInteger(uid);
      doc.FieldByName("FTYPE").SetAsInteger(10 * uid);
      doc.FieldByName("STRNUM").SetAsString(std::to_string(uid));
      doc.FieldByName("FCOMPLEX").SetAsString("NOTE=C:" + std::string(size_t(uid) * 90, char('a' + uid)));
      doc.Post();
    }
    doc.SetIndexName("");
    doc.First();
    doc.Delete();
  }

  // The folder as stored, every other file gone.
  void Reset() const {
    std::error_code ec;
    fs::remove_all(data, ec);
    fs::create_directories(data);
    for (const auto& [name, bytes] : files)
      ks::fuzz::WriteInput(data / name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }

  std::vector<std::string> Named(const char* extension) const {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files)
      if (fs::path(name).extension() == extension) names.push_back(name);
    return names;
  }
};

uint32_t Le16(const std::string& b, size_t at) { return uint8_t(b[at]) | uint32_t(uint8_t(b[at + 1])) << 8; }
uint32_t Le32(const std::string& b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }

// One change: what kind of place, which file, where in it, the value, and
// how (bit 0: flip the bits of the value instead of setting it; for a
// memo, bit 1: the block's header instead of the pointer, bits 2..4: which
// byte of it).
struct Change {
  uint8_t kind, file;
  uint16_t position;
  uint8_t value, how;
};

// The file and byte a change touches (empty name: none).
std::pair<std::string, size_t> Place(const Baseline& base, const Change& c) {
  switch (c.kind % 4) {
    case 0: {  // a table header field
      const auto names = base.Named(".DBF");
      return {names[c.file % names.size()], c.position % 32};
    }
    case 1: {  // the field descriptors, their terminator and the backlink
      const auto names = base.Named(".DBF");
      const std::string& name = names[c.file % names.size()];
      const size_t header = Le16(base.files.at(name), 8);
      return {name, 32 + c.position % (header - 32)};
    }
    case 2: {  // an index page (the tag directory and tag headers too)
      const auto names = base.Named(".CDX");
      const std::string& name = names[c.file % names.size()];
      return {name, c.position % base.files.at(name).size()};
    }
    default: {  // a document's memo pointer, or the header of its memo's block
      const std::string& bytes = base.files.at("DOC.DBF");
      const size_t header = Le16(bytes, 8), width = Le16(bytes, 10), count = Le32(bytes, 4);
      size_t offset = 1, memo = 0;  // FCOMPLEX is the table's one memo field
      for (size_t d = 32; bytes[d] != 0x0D; d += 32) {
        if (bytes[d + 11] == 'M') memo = offset;
        offset += uint8_t(bytes[d + 16]);
      }
      const size_t record = header + (c.position % count) * width;
      const uint32_t block = Le32(bytes, record + memo);
      if (c.how & 2 && block != 0) {
        const std::string& fpt = base.files.at("DOC.FPT");
        const size_t block_size = size_t(uint8_t(fpt[6])) << 8 | uint8_t(fpt[7]);
        return {"DOC.FPT", size_t(block) * (block_size ? block_size : 64) + (c.how >> 2) % 8};
      }
      return {"DOC.DBF", record + memo + (c.how >> 2) % 4};
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Baseline base;
  if (size > 6 * 8) return 0;  // a few changes at a time
  base.Reset();
  for (size_t at = 0; at + 6 <= size; at += 6) {
    const Change c{data[at], data[at + 1], uint16_t(data[at + 2] | data[at + 3] << 8), data[at + 4],
                   data[at + 5]};
    const auto [name, offset] = Place(base, c);
    if (name.empty()) continue;
    std::string bytes;
    if (!ks::ReadWholeFile(base.data / name, bytes) || offset >= bytes.size()) continue;
    const uint8_t old = uint8_t(bytes[offset]);
    bytes[offset] = char(c.how & 1 ? old ^ (c.value ? c.value : 0xFF) : c.value);
    ks::fuzz::WriteInput(base.data / name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  const CliRun check = Cli(base.data, {"check"});
  if (check.rc == 0) {
    View now;
    try {
      now = ReaderView(base.data);
    } catch (const std::exception& e) {
      std::cerr << "check passed a folder that does not read: " << e.what() << "\n";
      std::abort();
    }
    if (!SameAsStored(now, base.view)) {
      std::cerr << "check passed a folder whose data changed\n" << check.out << check.err;
      std::abort();
    }
  }
  return 0;
}
