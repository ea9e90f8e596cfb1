/*
 * Deletes a document row through the shared document table, then removes its EXTREF rows. A lock
 * this program already held is left in place, while a lock taken here is released on every path
 * out of the delete.
 */
#include "frames/docdelete.h"

#include <string>

#include "base/errors.h"
#include "base/keytext.h"
#include "dictionaries/rangescope.h"
#include "frames/docframe.h"
#include "storage/cbdataset.h"
#include "storage/datamodules.h"

namespace ks {
namespace {

std::string Key10(int64_t n) { return Str(static_cast<double>(n), 10); }

// The EXTREF rows of a document: FTABLE "DOC" padded to 8, FUID.
void DeleteExtRefs(TCBDataSet& extref, int64_t uid) {
  // The range key is "DOC" padded to 8 characters followed by the 10-wide uid.
  RangeScope scope(extref, "IFIELD", PadRight("DOC", 8) + Key10(uid));
  for (extref.First(); !extref.Eof();) extref.Delete();
}

}  // namespace

bool DeleteDocument(TDataModules& modules, int64_t uid) {
  TCBDataSet& doc = modules.main.cbtDoc();
  TCBDataSet* extref = modules.main.tables.ByName("cbtExtRef");
  if (!extref) throw Exception("Таблица EXTREF не открыта");
  if (!extref->Active()) extref->Open();
  doc.Refresh();
  doc.SetIndexName("IPRIMARY");
  // A non-positive uid fails as not found without a lookup.
  if (uid <= 0 || !doc.FindKey(Key10(uid))) throw Exception(kDocumentNotFound);
  const uint32_t recno = doc.RecNo();
  if (doc.RecordIsLocked() || doc.IsLockedHere()) throw Exception(kDocumentHeld);
  // Records whether the lock was held before, so only a lock taken here is released.
  const bool held = doc.HoldsLock(recno);
  if (!held && !doc.LockRecord()) throw Exception(kDocumentHeld);
  try {
    doc.Delete();
  } catch (const EAbort&) {
    if (!held) doc.table()->UnlockRecord(recno);
    return false;
  } catch (...) {
    if (!held) doc.table()->UnlockRecord(recno);
    throw;
  }
  if (!held) doc.table()->UnlockRecord(recno);
  // Runs only after the document row is gone.
  DeleteExtRefs(*extref, uid);
  return true;
}

}  // namespace ks
