/*
 * Publishes one person's PEOPLE row as report variables. PeopleTable finds the table and opens it
 * when needed. FindPerson moves it onto the person's row by the primary index. Each variable then
 * reads its field from that row, or takes empty text when no row was found. The dictionary's
 * columns are set under their titles and field names, and after them every non-calculated stored
 * field under its name.
 */
#include "payments/personvars.h"

#include <string>

#include "base/errors.h"
#include "base/keytext.h"
#include "dictionaries/dictcalc.h"
#include "dictionaries/dictdescriptors.h"
#include "storage/cbdataset.h"
#include "storage/datamodules.h"

namespace ks {
namespace {

TCBDataSet& PeopleTable(TdtmFind& find) {
  TCBDataSet* people = find.FindTable("PEOPLE");
  if (!people) throw Exception("Таблица PEOPLE не открыта");
  if (!people->Active()) people->Open();
  return *people;
}

bool FindPerson(TCBDataSet& people, int64_t uid) {
  // Refresh comes before the seek so the lookup sees current rows. The index is switched only when
  // another one is active. A UID of 0 or less is never sought and counts as not found.
  people.Refresh();
  if (people.IndexName() != "IPRIMARY") people.SetIndexName("IPRIMARY");
  return uid > 0 && people.FindKey(Str(static_cast<double>(uid), 10));
}

Value PersonField(TCBDataSet& people, std::string_view field, TdtmFind& find) {
  // FIO and DUTNAME are computed rather than read from a column. A null stored value becomes empty
  // text.
  if (field == "FIO") return Value(PeopleFio(people));
  if (field == "DUTNAME") return Value(PeopleDutyName(people, find));
  const Value v = people.FieldByName(std::string(field)).AsValue();
  return v.IsNull() ? Value(std::string()) : v;
}

}  // namespace

void SetPersonVariables(report::ReportVariables& vars, std::string_view prefix, int64_t person,
                        TdtmFind& find) {
  TCBDataSet& people = PeopleTable(find);
  const bool found = FindPerson(people, person);
  const std::string p = std::string(prefix) + ".";
  auto set = [&](const std::string& name, std::string_view field) {
    vars.Set(p + name, found ? PersonField(people, field, find) : Value(std::string()));
  };
  if (const DictDescriptor* info = FindDictionary("PEOPLE"))
    for (const DictColumn& c : info->columns) {
      set(c.title, c.field);
      set(c.field, c.field);
    }
  for (const TCBField& f : people.Fields())
    if (!f.Calculated()) set(f.FieldName(), f.FieldName());
}

bool PersonOfFirm(TdtmFind& find, int64_t person, int64_t firm) {
  TCBDataSet& people = PeopleTable(find);
  // A firm of 0 or less gives false before any lookup. The FIRMID test reads the row FindPerson
  // positioned, so it runs only after a successful find.
  return firm > 0 && FindPerson(people, person) && people.FieldByName("FIRMID").AsInteger() == firm;
}

}  // namespace ks
