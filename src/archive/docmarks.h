// Marks of documents (DOCSEL): one row per marked document under the
// running session, so marks made under another session are not seen.
#pragma once

#include <cstdint>

#include "storage/cbdataset.h"

namespace ks {

class DocMarks {
 public:
  // `docsel` is a DOCSEL dataset (opened when needed, its order changed).
  DocMarks(TCBDataSet& docsel, int64_t session) : docsel_(docsel), session_(session) {}
  bool IsMarked(int type, int64_t uid);
  // Marks or unmarks; returns whether the document is marked afterwards.
  bool Toggle(int type, int64_t uid);
  void Set(int type, int64_t uid, bool marked);
  // Every mark of the kind under this session.
  void ClearKind(int type);
  int64_t session() const { return session_; }

 private:
  bool Seek(int type, int64_t uid);
  TCBDataSet& docsel_;
  int64_t session_;
};

}  // namespace ks
