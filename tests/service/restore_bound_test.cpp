// A restore extracts at most a few times the data it replaces: an archive
// that declares more is refused before anything is written.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/errors.h"
#include "service/backup.h"
#include "service/servicefixture.h"
#include "shell/database.h"

namespace ks {
namespace {
namespace fs = std::filesystem;

using RestoreBound = test::ServiceTest;

// Sets the uncompressed size that the archive's local and central headers
// declare for every entry (the deflated data stays as it is).
void DeclareSize(const fs::path& archive, uint32_t size) {
  std::string bytes = test::ReadFile(archive);
  auto put = [&bytes](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char(v >> (8 * i));
  };
  for (size_t at = 0; (at = bytes.find("PK\x03\x04", at)) != std::string::npos; at += 4) put(at + 22, size);
  for (size_t at = 0; (at = bytes.find("PK\x01\x02", at)) != std::string::npos; at += 4) put(at + 24, size);
  test::WriteFile(archive, bytes);
}

TEST_F(RestoreBound, AnArchiveThatDeclaresFarMoreThanTheDataIsRefusedBeforeWriting) {
  OpenWithRows();
  CloseDatabase();
  const auto before = test::FolderFiles(Data());
  const std::string country = before.at("COUNTRY.DBF");
  struct Case {
    uint32_t declared;
    bool refused;
  } cases[] = {
      {uint32_t{300} << 20, true},        // 300 MB from a few hundred bytes
      {uint32_t{0x7FFFFFFF}, true},       // 2 GB
      {uint32_t(country.size()), false},  // as it is
  };
  for (const Case& c : cases) {
    test::MakeZip(dir_ / "a.zip", {{"COUNTRY.DBF", country}});
    DeclareSize(dir_ / "a.zip", c.declared);
    auto hold = TFolderHold::TryAcquire(Data());
    ASSERT_TRUE(hold);
    const fs::path staging = Data() / "restore.tmp";
    fs::create_directories(staging);
    try {
      ExtractBackup(dir_ / "a.zip", staging);
      EXPECT_FALSE(c.refused) << c.declared;
    } catch (const Exception& e) {
      EXPECT_TRUE(c.refused) << c.declared << ": " << e.what();
      if (c.refused) {
        EXPECT_NE(std::string(e.what()).find("намного больше заменяемых данных"), std::string::npos)
            << e.what();
        EXPECT_TRUE(fs::is_empty(staging)) << c.declared;
      }
    }
    fs::remove_all(staging);
  }
  EXPECT_EQ(test::FolderFiles(Data()), before);
}

}  // namespace
}  // namespace ks
