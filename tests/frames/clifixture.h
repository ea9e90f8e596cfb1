// The command-line tool run in-process on a data folder of the test's own,
// with the program's kinds and the test kind registered the way main() and
// the tests' set-up register them.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/date.h"
#include "frames/frameregistry.h"
#include "shell/cli.h"
#include "shell/cli_dicts.h"
#include "shell/cli_docs.h"
#include "shell/cli_storage.h"
#include "shell/registration.h"
#include "support/tempdir.h"
#include "testdoc.h"

namespace ks::test {

struct CliRun {
  int rc = 0;
  std::string out, err;
  // The first line of the output (a printed UID).
  std::string First() const { return out.substr(0, out.find('\n')); }
};

// The program's registries with the test kind added (once per process).
inline void RegisterCliKinds() {
  RegisterProgram();
  RegisterFrameClasses(Frames());
  RegisterTestKinds(Kinds(), Frames());
}

// The commands the document tests use.
inline CliRegistry DocumentCommands() {
  CliRegistry registry;
  RegisterStorageCommands(registry);
  RegisterDictionaryCommands(registry);
  RegisterDocumentCommands(registry);
  return registry;
}

class CliDocTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterCliKinds(); }

  std::filesystem::path DataFolder() const { return home_ / "DATA"; }
  std::filesystem::path Exe() const { return home_ / "bin" / "dokumentor-cli"; }

  CliRun Run(std::vector<std::string> argv) {
    setenv("XDG_DATA_HOME", home_.str().c_str(), 1);
    argv.insert(argv.begin(), {"--data", DataFolder().string()});
    std::ostringstream out, err;
    const int rc = RunCli(argv, registry_, Exe(), out, err);
    return {rc, out.str(), err.str()};
  }
  // A command that must succeed; its first output line.
  std::string Ok(std::vector<std::string> argv) {
    const CliRun r = Run(argv);
    EXPECT_EQ(r.rc, 0) << ::testing::PrintToString(argv) << "\n" << r.err;
    return r.First();
  }
  // The live rows of a table (without the header line).
  int Rows(const std::string& table) {
    const CliRun r = Run({"dump", table});
    EXPECT_EQ(r.rc, 0) << r.err;
    int lines = 0;
    for (char c : r.out) lines += c == '\n';
    return lines - 1;
  }
  // A document's NAME=VALUE lines (doc show) as one text.
  std::string Show(const std::string& uid) {
    const CliRun r = Run({"doc", "show", uid});
    EXPECT_EQ(r.rc, 0) << r.err;
    return r.out;
  }

  TempDir home_;
  CliRegistry registry_ = DocumentCommands();
  FixedClock clock_{static_cast<double>(EncodeDate(2024, 3, 15))};
  ScopedClock scoped_clock_{clock_};
};

// Whether `text` holds `line` as a whole line.
inline bool HasLine(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

}  // namespace ks::test
