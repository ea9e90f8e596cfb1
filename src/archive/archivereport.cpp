/*
 * Builds the two inputs list printing takes from an archive folder: report variables derived from
 * the folder's filter, and the document list read row by row from the folder. ArchiveDocumentList
 * moves the folder's position while reading and puts it back before sorting, so callers see the
 * same current document afterwards.
 */
#include "archive/archivereport.h"

#include <algorithm>

#include "base/keytext.h"

namespace ks {
namespace {

// Firm and partner names are cut to this many characters by CutChars.
constexpr size_t kNameWidth = 250;

Value DateValue(double serial) { return Value::Date(serial); }

}  // namespace

void SetArchiveReportVariables(ArchiveFolder& folder, const std::string& data_path,
                               report::ReportVariables& vars) {
  const ArchiveFilter& f = folder.filter();
  const auto [earliest, latest] = folder.DateBounds();
  const int64_t session = folder.marks().session();
  const int type = folder.kind().type;
  vars.Set("DATAPATH", Value(data_path));
  // A filter date of 1 or below counts as unset, so the bound falls back to the folder's own date
  // range; first_date 0 gives the earliest date the folder holds.
  vars.Set("FIRSTDATE", DateValue(f.first_date > 1 ? f.first_date : earliest));
  vars.Set("LASTDATE", DateValue(f.last_date > 1 ? f.last_date : latest));
  // A firm or partner id of 0 becomes a null Value rather than 0.
  vars.Set("FIRMRANGE", f.firm != 0 ? Value(f.firm) : Value());
  vars.Set("PARTNERRANGE", f.partner != 0 ? Value(f.partner) : Value());
  // VTYPE and VSESSION carry the type and session as text, while I_TYPE and I_SESSION carry the
  // same numbers as integers.
  vars.Set("VTYPE", Value(std::to_string(type)));
  vars.Set("VSESSION", Value(std::to_string(session)));
  vars.Set("PAYSTATES", Value(static_cast<int64_t>(f.pay_states)));
  vars.Set("I_TYPE", Value(static_cast<int64_t>(type)));
  vars.Set("I_SESSION", Value(session));
  vars.Set("FOLDERRANGE", Value(static_cast<int64_t>(folder.folder())));
}

std::vector<ListedDoc> ArchiveDocumentList(ArchiveFolder& folder) {
  std::vector<ListedDoc> out;
  // Saved because every Locate below moves the folder's position.
  const int64_t current = folder.CurrentUid();
  for (const int64_t uid : folder.Uids()) {
    // A UID that no longer locates is skipped and gives no row.
    if (!folder.Locate(uid)) continue;
    ListedDoc d;
    d.uid = uid;
    d.firm = CutChars(folder.ValueOf("FRMNAME").AsString(), kNameWidth);
    d.partner = CutChars(folder.ValueOf("PRTNAME").AsString(), kNameWidth);
    d.firm_id = folder.ValueOf("FIRM").AsInt();
    d.partner_id = folder.ValueOf("PARTNER").AsInt();
    d.strnum = TrimRight(folder.ValueOf("STRNUM").AsString());
    const Value date = folder.ValueOf("FDATE");
    // A null date is stored as 0, so such rows sort before every dated row.
    d.fdate = date.IsNull() ? 0 : date.AsDate();
    d.fsum = folder.ValueOf("FSUM").AsFloat();
    d.fcomplex = folder.ValueOf("FCOMPLEX").AsString();
    out.push_back(std::move(d));
  }
  folder.Locate(current);
  // Stable sort keeps the order of Uids among rows equal on all four keys; names and numbers
  // compare through KeyBytes, not as raw strings.
  std::stable_sort(out.begin(), out.end(), [](const ListedDoc& a, const ListedDoc& b) {
    const std::string fa = KeyBytes(a.firm), fb = KeyBytes(b.firm);
    if (fa != fb) return fa < fb;
    const std::string pa = KeyBytes(a.partner), pb = KeyBytes(b.partner);
    if (pa != pb) return pa < pb;
    if (a.fdate != b.fdate) return a.fdate < b.fdate;
    return KeyBytes(a.strnum) < KeyBytes(b.strnum);
  });
  return out;
}

}  // namespace ks
