/*
 * Keeps export procedures in a vector sorted by a key built from the type code and the archive
 * flag. Registration inserts after equal keys, so duplicates stay in registration order. The
 * iterator binary-searches for the first match and walks forward until the key changes. The device
 * treats its path as a class name at print time and refuses preview and design.
 */
#include "printing/procprint.h"

#include <algorithm>
#include <cstdio>

#include "base/errors.h"
#include "base/rucase.h"

namespace ks {

std::string ProcPrintClass::ImageName() const { return RuUpper(class_name); }

std::string ProcPrintKey(int doc_type, bool archive) {
  char buf[16];
  // The key is eight upper-case hex digits of the code taken as unsigned, plus a suffix; e.g. 10
  // with archive set gives 0000000Aarc. The 16-byte buffer holds the 8 digits and the terminator.
  std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(doc_type));
  return std::string(buf) + (archive ? "arc" : "doc");
}

void ProcPrintRegistry::Register(ProcPrintClass cls) {
  Entry entry{ProcPrintKey(cls.doc_type, cls.archive), std::move(cls), -1};
  // upper_bound places the new entry after every equal key, which keeps registration order among
  // duplicates.
  auto at = std::upper_bound(entries_.begin(), entries_.end(), entry.key,
                             [](const std::string& key, const Entry& e) { return key < e.key; });
  entries_.insert(at, std::move(entry));
}

const ProcPrintRegistry::Entry* ProcPrintRegistry::FindClass(const std::string& class_name) const {
  // A linear scan without case; if names repeat, the first one in key order wins.
  for (const Entry& e : entries_)
    if (SameText(e.cls.class_name, class_name)) return &e;
  return nullptr;
}

TksProcPrintIterator::TksProcPrintIterator(const ProcPrintRegistry& registry, int doc_type, bool archive)
    : registry_(registry), key_(ProcPrintKey(doc_type, archive)) {}

const ProcPrintRegistry::Entry* TksProcPrintIterator::Next() {
  const auto& entries = registry_.Entries();
  // Once the walk has ended it stays ended, even if the registry changes.
  if (done_) return nullptr;
  if (!started_) {
    started_ = true;
    // The first call binary-searches for the first entry with the key; later calls step forward by
    // one.
    pos_ = static_cast<size_t>(std::lower_bound(entries.begin(), entries.end(), key_,
                                                [](const ProcPrintRegistry::Entry& e,
                                                   const std::string& key) { return e.key < key; }) -
                               entries.begin());
  } else {
    ++pos_;
  }
  // Because entries are sorted, the first entry with a different key marks the end of the matching
  // run.
  if (pos_ >= entries.size() || entries[pos_].key != key_) {
    done_ = true;
    return nullptr;
  }
  return &entries[pos_];
}

void TksProcPrintDevice::DoPrint() {
  // The device path is looked up as a class name without case, and a new procedure object is
  // created for each print.
  const ProcPrintRegistry::Entry* entry = registry_.FindClass(path());
  if (!entry || !entry->cls.create)
    throw Exception("Процедура экспорта \"" + path() + "\" не зарегистрирована");
  std::unique_ptr<TksProcPrint> procedure = entry->cls.create();
  procedure->Execute(*this);
}

void TksProcPrintDevice::DoPreview() { throw Exception("Просмотр недоступен для процедуры экспорта"); }

void TksProcPrintDevice::DoDesign() { throw Exception("Редактирование недоступно для процедуры экспорта"); }

}  // namespace ks
