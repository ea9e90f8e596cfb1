// Runs a shell command and returns what it printed, for tests that check
// our files with other programs' readers.
#pragma once

#include <string>

namespace ks::test {

// The command's standard output; a non-zero exit status appends
// "(exit status not zero)" on a line of its own.
std::string RunCommand(const std::string& command);

}  // namespace ks::test
