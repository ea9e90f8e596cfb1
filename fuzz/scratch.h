// Scratch files and folders for fuzz targets: made once per run (a target
// keeps them in a static) and removed at exit.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// An empty folder named ks-fuzz-<what>-XXXXXX in `base` (the temporary
// folder unless given).
struct ScratchDir {
  std::filesystem::path path;
  explicit ScratchDir(const std::string& what,
                      const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
    std::string name = (base / ("ks-fuzz-" + what + "-XXXXXX")).string();
    if (!mkdtemp(name.data())) std::abort();
    path = name;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// Replaces the file's content by the input bytes.
inline void WriteInput(const std::filesystem::path& file, const uint8_t* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

}  // namespace ks::fuzz
