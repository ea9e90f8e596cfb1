// The settings image: the in-memory INI file through which every part of
// the program reads and writes its keys. It is read from ks.ini once at
// start and written back once at shutdown (shell/inifile).
//
// Sections and keys keep their order and first spelling; names compare
// without regard to case. Typed reads never fail: a missing key or a value
// of the wrong type gives the default.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ks {

class SettingsImage {
 public:
  // Replaces the content with the INI text (UTF-8; CR LF, LF or CR lines).
  void Parse(std::string_view text);
  // The INI text with CR LF line ends.
  std::string Serialize() const;
  void Clear() {
    sections_.clear();
    index_.clear();
  }

  bool HasSection(std::string_view section) const;
  bool HasKey(std::string_view section, std::string_view key) const;
  std::optional<std::string> Read(std::string_view section, std::string_view key) const;
  std::vector<std::string> Sections() const;
  std::vector<std::string> Keys(std::string_view section) const;

  std::string ReadString(std::string_view section, std::string_view key, std::string_view def = {}) const;
  int64_t ReadInteger(std::string_view section, std::string_view key, int64_t def) const;
  // Any non-zero integer is true.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  // The system decimal separator or ".".
  double ReadFloat(std::string_view section, std::string_view key, double def) const;
  double ReadDate(std::string_view section, std::string_view key, double def) const {
    return ReadFloat(section, key, def);
  }

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int64_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void WriteFloat(std::string_view section, std::string_view key, double value);
  void WriteDate(std::string_view section, std::string_view key, double value) {
    WriteFloat(section, key, value);
  }

  void EraseSection(std::string_view section);
  void EraseKey(std::string_view section, std::string_view key);

 private:
  struct Entry {
    std::string key, value;
  };
  // Sections and keys are found through indexes by their upper-cased
  // names, so that large files read in linear time.
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    std::unordered_map<std::string, size_t> keys;  // upper-cased key -> entry
  };
  const Section* Find(std::string_view section) const;
  Section& FindOrAdd(std::string_view section);
  static const Entry* FindKey(const Section& section, std::string_view key);
  void Reindex();

  std::vector<Section> sections_;
  std::unordered_map<std::string, size_t> index_;  // upper-cased name -> section
};

// The program's settings image (the one ks.ini of this process).
SettingsImage& Settings();

}  // namespace ks
