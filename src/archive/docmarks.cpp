/*
 * Keeps marks as DOCSEL rows keyed by session, type and UID on tag IPRIMARY. Every call first
 * makes sure the dataset is open and on that tag, so another user of the dataset may change its
 * order between calls.
 */
#include "archive/docmarks.h"

#include "archive/tablecursor.h"

namespace ks {

bool DocMarks::Seek(int type, int64_t uid) {
  if (!docsel_.Active()) docsel_.Open();
  // The tag is set only when it differs, which avoids resetting the order needlessly.
  if (docsel_.IndexName() != "IPRIMARY") docsel_.SetIndexName("IPRIMARY");
  return docsel_.FindKey(Key10(session_) + Key10(type) + Key10(uid));
}

bool DocMarks::IsMarked(int type, int64_t uid) { return Seek(type, uid); }

void DocMarks::Set(int type, int64_t uid, bool marked) {
  const bool found = Seek(type, uid);
  // A row is written or removed only when the state changes, so setting twice never adds a second
  // row.
  if (found && !marked) {
    docsel_.Delete();
  } else if (!found && marked) {
    docsel_.Append();
    docsel_.FieldByName("SESSION").SetAsInteger(session_);
    docsel_.FieldByName("FTYPE").SetAsInteger(type);
    docsel_.FieldByName("DOC").SetAsInteger(uid);
    docsel_.Post();
  }
}

bool DocMarks::Toggle(int type, int64_t uid) {
  const bool marked = !IsMarked(type, uid);
  Set(type, uid, marked);
  return marked;
}

void DocMarks::ClearKind(int type) {
  if (!docsel_.Active()) docsel_.Open();
  if (docsel_.IndexName() != "IPRIMARY") docsel_.SetIndexName("IPRIMARY");
  // The key is a prefix of the full key; each FindKey finds some remaining mark of the kind, and
  // the loop deletes until none is left.
  const std::string key = Key10(session_) + Key10(type);
  while (docsel_.FindKey(key)) docsel_.Delete();
}

}  // namespace ks
