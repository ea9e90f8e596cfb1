#include "base/settings.h"

#include <cmath>

#include "base/keytext.h"
#include "base/numtext.h"
#include "base/rucase.h"

namespace ks {
namespace {

bool SameName(std::string_view a, std::string_view b) { return SameText(a, b); }

}  // namespace

SettingsImage& Settings() {
  static SettingsImage image;
  return image;
}

void SettingsImage::Parse(std::string_view text) {
  Clear();
  Section* current = nullptr;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++pos;
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[') {
      const size_t close = line.find(']');
      current = &FindOrAdd(Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
      continue;
    }
    const size_t eq = line.find('=');
    if (!current || eq == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, eq));
    if (key.empty()) continue;
    if (current->keys.emplace(RuUpper(key), current->entries.size()).second)
      current->entries.push_back({key, Trim(line.substr(eq + 1))});
  }
}

std::string SettingsImage::Serialize() const {
  std::string out;
  for (const Section& s : sections_) {
    out += "[" + s.name + "]\r\n";
    for (const Entry& e : s.entries) out += e.key + "=" + e.value + "\r\n";
    out += "\r\n";
  }
  return out;
}

const SettingsImage::Section* SettingsImage::Find(std::string_view section) const {
  const auto it = index_.find(RuUpper(section));
  return it == index_.end() ? nullptr : &sections_[it->second];
}

SettingsImage::Section& SettingsImage::FindOrAdd(std::string_view section) {
  const auto [it, added] = index_.emplace(RuUpper(section), sections_.size());
  if (added) sections_.push_back({std::string(section), {}, {}});
  return sections_[it->second];
}

const SettingsImage::Entry* SettingsImage::FindKey(const Section& section, std::string_view key) {
  const auto it = section.keys.find(RuUpper(key));
  return it == section.keys.end() ? nullptr : &section.entries[it->second];
}

void SettingsImage::Reindex() {
  index_.clear();
  for (size_t i = 0; i < sections_.size(); ++i) {
    Section& s = sections_[i];
    index_.emplace(RuUpper(s.name), i);
    s.keys.clear();
    for (size_t k = 0; k < s.entries.size(); ++k) s.keys.emplace(RuUpper(s.entries[k].key), k);
  }
}

bool SettingsImage::HasSection(std::string_view section) const { return Find(section); }

bool SettingsImage::HasKey(std::string_view section, std::string_view key) const {
  return Read(section, key).has_value();
}

std::optional<std::string> SettingsImage::Read(std::string_view section, std::string_view key) const {
  if (const Section* s = Find(section))
    if (const Entry* e = FindKey(*s, key)) return e->value;
  return std::nullopt;
}

std::vector<std::string> SettingsImage::Sections() const {
  std::vector<std::string> out;
  for (const Section& s : sections_) out.push_back(s.name);
  return out;
}

std::vector<std::string> SettingsImage::Keys(std::string_view section) const {
  std::vector<std::string> out;
  if (const Section* s = Find(section))
    for (const Entry& e : s->entries) out.push_back(e.key);
  return out;
}

std::string SettingsImage::ReadString(std::string_view section, std::string_view key,
                                      std::string_view def) const {
  auto v = Read(section, key);
  return v ? *v : std::string(def);
}

int64_t SettingsImage::ReadInteger(std::string_view section, std::string_view key, int64_t def) const {
  auto v = Read(section, key);
  if (!v) return def;
  auto i = ParseInt(*v);
  return i ? *i : def;
}

bool SettingsImage::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double SettingsImage::ReadFloat(std::string_view section, std::string_view key, double def) const {
  auto v = Read(section, key);
  if (!v) return def;
  auto f = ParseFloat(*v);
  return f && std::isfinite(*f) ? *f : def;
}

void SettingsImage::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  Section& s = FindOrAdd(section);
  // One line per key: line breaks inside a value would split it.
  std::string v(value);
  for (char& c : v)
    if (c == '\r' || c == '\n') c = ' ';
  const auto [it, added] = s.keys.emplace(RuUpper(key), s.entries.size());
  if (added)
    s.entries.push_back({std::string(key), v});
  else
    s.entries[it->second].value = v;
}

void SettingsImage::WriteInteger(std::string_view section, std::string_view key, int64_t value) {
  WriteString(section, key, std::to_string(value));
}

void SettingsImage::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void SettingsImage::WriteFloat(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, FloatToStr(value));
}

void SettingsImage::EraseSection(std::string_view section) {
  std::erase_if(sections_, [&](const Section& s) { return SameName(s.name, section); });
  Reindex();
}

void SettingsImage::EraseKey(std::string_view section, std::string_view key) {
  for (Section& s : sections_)
    if (SameName(s.name, section))
      std::erase_if(s.entries, [&](const Entry& e) { return SameName(e.key, key); });
  Reindex();
}

}  // namespace ks
