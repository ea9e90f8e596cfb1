// Backup archives from arbitrary bytes: the entries checked, extracted into
// a staging folder and every table opened there, as a restore does before
// it replaces anything. Only the program's own refusals may come out; a
// crash, a hang or a file written outside the staging folder is a finding.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/errors.h"
#include "base/userinterface.h"
#include "scratch.h"
#include "service/backup.h"

namespace {

namespace fs = std::filesystem;

// Asks nothing and keeps nothing (the scripted interface would log every
// progress step of the whole run).
class SilentUI : public ks::IUserInterface {
  class NoProgress : public ks::IProgress {
   public:
    void SetMaximum(int64_t) override {}
    void SetPosition(int64_t) override {}
    void SetText(const std::string&) override {}
  };

 public:
  ks::Answer Ask(const std::string&, ks::MessageKind, ks::Buttons, ks::Preset) override {
    return ks::Answer::No;
  }
  void Show(const std::string&, ks::MessageKind) override {}
  int Choose(const std::string&, const std::vector<std::string>&, int) override { return -1; }
  std::optional<std::string> AskFile(const ks::FileQuestion&) override { return std::nullopt; }
  std::unique_ptr<ks::IProgress> StartProgress(const std::string&, int64_t) override {
    return std::make_unique<NoProgress>();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The archive beside a staging folder, in memory when the machine offers
  // it (the extraction syncs every file).
  static const ks::fuzz::ScratchDir scratch(
      "backup", fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
  static SilentUI ui;
  ks::SetUI(&ui);
  const fs::path archive = scratch.path / "archive.zip";
  const fs::path staging = scratch.path / "staging";
  ks::fuzz::WriteInput(archive, data, size);
  std::error_code ec;
  fs::remove_all(staging, ec);
  fs::create_directory(staging);
  try {
    ks::ExtractBackup(archive, staging);
  } catch (const ks::Exception&) {
    // Refused, as it should be.
  }
  // Nothing but the archive and the staging folder may exist.
  for (const auto& e : fs::directory_iterator(scratch.path))
    if (e.path() != archive && e.path() != staging) std::abort();
  for (const auto& e : fs::recursive_directory_iterator(staging))
    if (e.path().parent_path() != staging) std::abort();
  return 0;
}
