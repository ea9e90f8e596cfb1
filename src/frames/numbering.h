// Numbering against the stored documents (DOC.DBF, tag ICOMMON: kind,
// own firm, INTNUM, the upper-cased number text, date, UID).
//
// The lookup of a number and the append of a new document run under one
// lock that every program on the data folder shares, the table-wide lock
// of DOC.DBF, so that two programs never store the same new number unasked
// and a number handed out by NextNumber is taken by one program only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ks {

class TCBDataSet;

inline constexpr int kNumberingLockTimeoutMs = 10000;
// The tag of the lookups. A dataset kept on it (a frame's numbering
// cursor) is left there, limited to its last lookup's range; any other
// dataset gets its order back.
inline constexpr const char* kNumberingTag = "ICOMMON";
inline constexpr const char* kNumberingBusy =
    "Нумерация документов занята другим пользователем. Повторите операцию позже.";

// Holds the numbering lock for its lifetime; waits for it at most
// `timeout_ms`, then fails with kNumberingBusy. Holds of one program nest.
class NumberingHold {
 public:
  explicit NumberingHold(TCBDataSet& doc, int timeout_ms = kNumberingLockTimeoutMs);
  ~NumberingHold();
  NumberingHold(const NumberingHold&) = delete;
  NumberingHold& operator=(const NumberingHold&) = delete;

 private:
  TCBDataSet& doc_;
};

// The number text of the last document of the kind and own firm in tag
// order (largest INTNUM, then number text, date, UID); "" when there is
// none. An empty firm counts as 0.
std::string LastNumberText(TCBDataSet& doc, int type, int64_t firm);

// A stored document of the kind and own firm whose whole number text is
// `number` (without regard to case and trailing blanks): its UID.
std::optional<int64_t> FindSameNumber(TCBDataSet& doc, int type, int64_t firm, std::string_view number);

}  // namespace ks
