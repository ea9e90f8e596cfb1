// A data folder of the test's own with the program's kinds, a scripted user
// interface and helpers that write DOC, PAYMENT, FIRM and detail rows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/date.h"
#include "base/keytext.h"
#include "base/settings.h"
#include "base/userinterface.h"
#include "documents/kinds.h"
#include "storage/deletecheck.h"
#include "support/data/datafolder.h"

namespace ks::test {

using Fields = std::vector<std::pair<std::string, Value>>;

// Type codes of kinds used by the tests.
inline constexpr int kPayOrder = 10;
inline constexpr int kOutWarrant = 30;
inline constexpr int kSchet = 40;
inline constexpr int kCashPay = 110;

// Each test gets its own data folder; the constructor registers the document kinds into kinds_ and
// installs the delete rules on the DOC table, so a delete through those rules asks the first text
// and refuses with the second.
class ArchiveTest : public ::testing::Test {
 protected:
  ArchiveTest() {
    RegisterDocumentKinds(kinds_);
    InstallDeleteRules(data_.modules().main.cbtDoc(), data_.modules().find, "Удалить документ?",
                       "Документ не может быть удален");
  }

  TDataModules& m() { return data_.modules(); }
  const DocKind& Kind(int type) { return *kinds_.ByType(type); }

  // Appends and posts one DOC row in folder 0 and returns its UID; the `more` fields are written
  // after the defaults, so they can override FOLDER or any other field.
  int64_t AddDoc(int type, const std::string& number, Fields more = {}) {
    TCBDataSet& doc = m().main.cbtDoc();
    doc.Append();
    doc.FieldByName("FTYPE").SetAsInteger(type);
    doc.FieldByName("STRNUM").SetAsString(number);
    // INTNUM is set only for numbers shorter than 10 characters, so a long number such as the
    // 45-character one in the folder tests leaves INTNUM unset.
    if (number.size() < 10) doc.FieldByName("INTNUM").SetAsInteger(std::atoll(number.c_str()));
    doc.FieldByName("FOLDER").SetAsInteger(0);
    for (const auto& [field, value] : more) doc.FieldByName(field).SetValue(value);
    doc.Post();
    return doc.FieldByName("UID").AsInteger();
  }
  // Finds the table by name, throws std::invalid_argument when no such table exists, and returns
  // the new row's UID, or 0 when the table has no UID field.
  int64_t AddRow(const std::string& table, const Fields& fields) {
    TCBDataSet* twin = m().find.FindTable(table);
    if (!twin) throw std::invalid_argument("no table " + table);
    TCBDataSet& ds = *twin;
    DataFolder::AddRow(ds, fields);
    TCBField* uid = ds.FindField("UID");
    return uid ? uid->AsInteger() : 0;
  }
  // With no `self` argument the firm is marked as one of the user's own (FSELF true).
  int64_t AddFirm(const std::string& name, bool self = true, const std::string& account = {}) {
    return AddRow("FIRM", {{"SHRTNAME", Value(name)}, {"FSELF", Value(self)}, {"RASDEP", Value(account)}});
  }
  // Payments all share one fixed date; a `curr` of 0 keeps the default currency.
  int64_t AddPayment(int64_t doc, double cost, int64_t curr = 0) {
    return AddRow("PAYMENT", {{"FDOC", Value(doc)},
                              {"FCOST", Value(cost)},
                              {"FCURR", Value(curr)},
                              {"FDATE", Value::Date(EncodeDate(2024, 3, 1))}});
  }
  // Live rows of a table whose `field` equals `value`.
  int Count(const std::string& table, const std::string& field, int64_t value) {
    TCBDataSet& ds = *m().find.FindTable(table);
    // Refresh first, so rows written through other cursors are counted; the empty index name walks
    // every row with no key range, and IPRIMARY is set back afterwards for the tests that later
    // search by UID.
    ds.Refresh();
    ds.SetIndexName("");
    int n = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) n += ds.FieldByName(field).AsInteger() == value;
    ds.SetIndexName("IPRIMARY");
    return n;
  }
  // Shorthand for a date Value in the Fields lists.
  static Value D(int y, int mo, int d) { return Value::Date(EncodeDate(y, mo, d)); }

  DataFolder data_;
  KindRegistry kinds_;
  SettingsImage settings_;
  ScriptedUI ui_;
  // Declared last, so it is built after ui_ and destroyed first, and the scripted UI stays
  // installed for the test's whole life.
  ScopedUI scoped_ui_{ui_};
};

}  // namespace ks::test
