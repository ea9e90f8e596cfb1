#include "service/servicefixture.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <sstream>
#include <stdexcept>

#include "base/settingkeys.h"
#include "service/ziparchive.h"
#include "shell/appstate.h"
#include "shell/cli_storage.h"
#include "shell/database.h"
#include "shell/dataservice.h"
#include "shell/registration.h"
#include "storage/engine/table.h"
#include "storage/schema.h"
#include "support/data/datafolder.h"
#include "support/programfolder.h"

namespace ks::test {
namespace fs = std::filesystem;

void ServiceTest::SetUp() { SetUpProgramState(dir_.path(), modules_); }

void ServiceTest::TearDown() { TearDownProgramState(); }

void ServiceTest::AddRow(const std::string& table, const std::vector<std::pair<std::string, Value>>& values) {
  TCBDataSet* ds = modules_.find.FindTable(table);
  ASSERT_NE(ds, nullptr) << table;
  DataFolder::AddRow(*ds, values);
}

void ServiceTest::OpenWithRows() {
  ASSERT_EQ(OpenDatabase(), kOpenOk);
  AddRow("COUNTRY", {{"FNAME", Value("Франция")}});
  AddRow("COUNTRY", {{"FNAME", Value("Италия")}});
  AddRow("FIRM",
         {{"SHRTNAME", Value("ООО «Ромашка»")}, {"INN", Value("7701234567")}, {"FSELF", Value(true)}});
  AddRow("MODEL", {{"FNAME", Value("Карандаш")}, {"PRICE", Value(12.5)}});
  AddRow("DOC", {{"FTYPE", Value(10)},
                 {"STRNUM", Value("15")},
                 {"FDATE", Value::Date(38051)},
                 {"FSUM", Value(1234.56)},
                 {"FCOMPLEX", Value("PAYER=C:ООО «Ромашка»\r\nNOTE=C:" + std::string(3000, 'x'))}});
  AddRow("DOC", {{"FTYPE", Value(40)}, {"STRNUM", Value("7")}, {"FCOMPLEX", Value("A=I:1")}});
}

std::string ServiceTest::DumpAll() {
  std::ostringstream out;
  for (const TTableDef* def : Schema().FileTables()) {
    TCBDataSet* t = modules_.find.FindTable(def->name);
    if (!t || !t->Active()) continue;
    t->SetIndexName("");
    std::ostringstream table;
    DumpTable(*t, table);
    out << "[" << def->name << "]\n";
    std::istringstream lines(table.str());
    for (std::string line; std::getline(lines, line);)
      if (def->name != "LINES" || line.rfind("DBGID", 0) != 0) out << line << "\n";
  }
  return out.str();
}

std::map<std::string, std::string> FolderFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file()) files[e.path().filename().string()] = ReadFile(e.path());
  return files;
}

namespace {

std::string RawDeflate(const std::string& bytes) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

}  // namespace

void MakeZip(const fs::path& path, const std::vector<ZipItem>& items) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) throw std::runtime_error("zipOpen64");
  for (const ZipItem& item : items) {
    zip_fileinfo info{};
    if (!item.truncated) {
      zipOpenNewFileInZip64(zip, item.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 0);
      zipWriteInFileInZip(zip, item.bytes.data(), static_cast<unsigned>(item.bytes.size()));
      zipCloseFileInZip(zip);
      continue;
    }
    const std::string stream = RawDeflate(item.bytes);
    zipOpenNewFileInZip2(zip, item.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1);
    zipWriteInFileInZip(zip, stream.data(), static_cast<unsigned>(stream.size() / 2));
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(item.bytes.data()), static_cast<uInt>(item.bytes.size()));
    zipCloseFileInZipRaw(zip, item.bytes.size(), crc);
  }
  zipClose(zip, nullptr);
}

std::vector<std::pair<std::string, std::string>> ReadZip(const fs::path& path) {
  ZipReader zip(path);
  std::vector<std::pair<std::string, std::string>> out;
  for (size_t i = 0; i < zip.entries().size(); ++i) {
    std::string bytes;
    zip.Read(i, [&](const char* data, size_t size) { bytes.append(data, size); });
    out.emplace_back(zip.entries()[i].name, bytes);
  }
  return out;
}

OtherProgram::OtherProgram(const fs::path& dbf) {
  int opened[2], release[2];
  if (pipe(opened) != 0 || pipe(release) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ == 0) {
    close(opened[0]);
    close(release[1]);
    char ok = 0;
    try {
      engine::OpenOptions options;
      options.open_index = false;
      auto table = engine::Table::Open(dbf, options);
      ok = 1;
      (void)!write(opened[1], &ok, 1);
      char c;
      (void)!read(release[0], &c, 1);
    } catch (...) {
      (void)!write(opened[1], &ok, 1);
    }
    _exit(0);
  }
  close(opened[1]);
  close(release[0]);
  release_ = release[1];
  char ok = 0;
  const bool answered = read(opened[0], &ok, 1) == 1;
  close(opened[0]);
  if (!answered || !ok) throw std::runtime_error("the other program could not open " + dbf.string());
}

OtherProgram::~OtherProgram() {
  close(release_);
  int status = 0;
  waitpid(pid_, &status, 0);
}

}  // namespace ks::test
