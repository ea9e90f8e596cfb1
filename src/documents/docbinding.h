// Load and save of a frame's bound values against the document row, its
// complex list and the table EXTREF (places in documents/doccontrol.h).
//
// An EXT$ value is the UID of another record, kept in one EXTREF row:
// FTABLE "DOC" (8 characters), FUID the document's UID, FNAME the name
// after "EXT$" (at most 8 characters), FREF the referenced UID; the row is
// found through the tag IFIELD.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/complexlist.h"
#include "base/value.h"
#include "documents/doccontrol.h"

namespace ks {

class TCBDataSet;

// The complex list of the current DOC row, and back into the row (which is
// being edited or appended).
ComplexList ReadComplexList(TCBDataSet& doc);
void WriteComplexList(TCBDataSet& doc, const ComplexList& list);

// Gives every bound control its value: the EXTREF row of the current
// document (Null when there is none), its DOC column, or the complex list.
void LoadBoundValues(const std::vector<IKSDocControl*>& controls, TCBDataSet& doc, const ComplexList& list,
                     TCBDataSet& extref);

// Writes every bound control that has no EXT$ name into its DOC column or
// the complex list. When a value cannot be written (a value the complex
// list has no form for) the list is left as it was.
void StoreBoundValues(const std::vector<IKSDocControl*>& controls, TCBDataSet& doc, ComplexList& list);

// Writes or deletes the EXTREF row of every bound control with an EXT$
// name, once the document row has its UID.
void SaveExtRefs(const std::vector<IKSDocControl*>& controls, TCBDataSet& extref, int64_t doc_uid);

// One reference: Null when the document has no row for the name.
Value ReadExtRef(TCBDataSet& extref, int64_t doc_uid, std::string_view ref_name);
// Null deletes the row; any other value is stored as an integer (0 when it
// is no valid integer), editing the row or appending one.
void WriteExtRef(TCBDataSet& extref, int64_t doc_uid, std::string_view ref_name, const Value& value);

}  // namespace ks
