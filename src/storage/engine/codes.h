// Result and error codes of the engine.
//
// The numbers are a contract: the table layer and its callers test results
// by them, and some messages carry an error code as text.
#pragma once

#include <string>

namespace ks::engine {

// Results of a seek on a tag.
enum SeekResult : int {
  kSeekFound = 0,    // an entry whose key starts with the sought key
  kSeekAfter = 2,    // positioned on the first entry after the key
  kSeekEof = 3,      // no entry at or after the key
  kSeekNoEntry = 5,  // the entry names no record (never returned here; callers
                     // take it as "not found" all the same)
};

// Whether a seek result says the sought key is absent.
constexpr bool KeyAbsent(int result) {
  return result == kSeekAfter || result == kSeekEof || result == kSeekNoEntry;
}

// Results of storing a record.
inline constexpr int kResultOk = 0;
inline constexpr int kResultUnique = 20;  // a unique tag holds the key: nothing was stored

// Error codes, as EcbException::code() carries them.
inline constexpr int kErrFailed = -1;     // any other failure: a write, a full file, a lock
                                          // waited for in vain
inline constexpr int kErrOpen = -60;      // a file of the table could not be opened (or a
                                          // new index file made)
inline constexpr int kErrCreate = -61;    // a new table's or memo file could not be made
inline constexpr int kErrNotFound = -64;  // a table or index file is missing (an index that
                                          // cannot be used counts as missing: it is rebuilt)
inline constexpr int kErrInUse = -69;     // the table is in use: exclusive use refused, or
                                          // another program holds it exclusively
inline constexpr int kErrRead = -70;      // a file is damaged or cannot be read

// The message that reports a bare error code: CodeBase error "-60".
inline std::string CodeErrorText(int code) { return "CodeBase error \"" + std::to_string(code) + "\""; }

}  // namespace ks::engine
