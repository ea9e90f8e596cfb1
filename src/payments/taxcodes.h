// The code dictionaries the tax wizard chooses from: budget classification
// codes (CLASCODE) and OKATO/OKTMO codes (OKATCODE), each row a code
// (FNAME) with a note (FNOTE), listed in code order, with add, edit and
// delete through the dictionary rules (new identifiers, the deletion check).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ks {

class TCBDataSet;

struct TaxCode {
  int64_t uid = 0;
  std::string code, note;
};

class TksTaxCodes {
 public:
  // Over a drop-down object of CLASCODE or OKATCODE; none: an empty list.
  explicit TksTaxCodes(TCBDataSet* list) : list_(list) {}

  std::vector<TaxCode> Rows() const;
  // The row of a UID, or none.
  std::optional<TaxCode> Find(int64_t uid) const;
  // The UID of the row the table stands on (0 when empty).
  int64_t CurrentUid() const;
  // Checks the texts ("Не указан код", longer than a column), appends or
  // rewrites the row, and gives its UID.
  int64_t Add(const std::string& code, const std::string& note);
  void Edit(int64_t uid, const std::string& code, const std::string& note);
  // Through the deletion check (question, refusal); true when it is gone.
  bool Delete(int64_t uid);

 private:
  void Write(const std::string& code, const std::string& note);
  TCBDataSet* list_;
};

}  // namespace ks
