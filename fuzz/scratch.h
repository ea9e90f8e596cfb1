// Scratch files and folders for fuzz targets: made once per run (a target
// keeps them in a static) and removed at exit.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ks::fuzz {

// An empty file named /tmp/ks-fuzz-<what>-XXXXXX.
struct ScratchFile {
  std::string path;
  explicit ScratchFile(const std::string& what) {
    std::string name = "/tmp/ks-fuzz-" + what + "-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) std::abort();
    close(fd);
    path = name;
  }
  ~ScratchFile() { unlink(path.c_str()); }
};

// An empty folder in the temporary folder named ks-fuzz-<what>-XXXXXX.
struct ScratchDir {
  std::filesystem::path path;
  explicit ScratchDir(const std::string& what) {
    std::string name = (std::filesystem::temp_directory_path() / ("ks-fuzz-" + what + "-XXXXXX")).string();
    if (!mkdtemp(name.data())) std::abort();
    path = name;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace ks::fuzz
