/*
 * Implements the advance report frame, a TfmeDoc whose header fields are bound values and whose
 * expense items live in items_ between load and save. Every item change (dialog, grid, delete)
 * ends in ItemsChanged, which marks the report modified outside an update and notifies the view.
 * Rouble equivalents of currency amounts follow the report's rate: RefreshView compares Rate()
 * with applied_rate_, and when they differ ApplyRate recomputes the header advances and every
 * item. LoadDocument and SaveDetails read and rewrite the ADVPAY rows of the current UID.
 * BuildReportData and AddReportVariables turn the items and their account groups into report
 * datasets and variables.
 */
#include "payments/advpay.h"

#include <algorithm>
#include <map>

#include "base/codepage.h"
#include "base/date.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/rucase.h"
#include "base/userinterface.h"
#include "dictionaries/rangescope.h"
#include "documents/doccontrol.h"
#include "money/roundmoney.h"
#include "payments/personvars.h"
#include "printing/report/dataset.h"
#include "storage/cbdataset.h"
#include "storage/datamodules.h"

namespace ks {
namespace {

constexpr const char* kTextValues[] = {"SUBFIRM", "SUBCODE", "ADVDEST"};
constexpr const char* kAmountValues[] = {"PREV_P",  "PREV_N",  "GIVE_N1", "GIVE_N2",
                                         "GIVE_F1", "GIVE_F2", "GIVE_C1", "GIVE_C2"};
// The currency advances and their rouble equivalents.
constexpr std::pair<const char*, const char*> kCurrencyAdvances[] = {{"GIVE_F1", "GIVE_C1"},
                                                                     {"GIVE_F2", "GIVE_C2"}};

// Builds the IDOC key of a document UID, in the same form that sumstore.cpp uses for DOCCRATE.
std::string Key10(int64_t n) { return Str(static_cast<double>(n), 10); }

// The table is looked up by name and opened on first use; a module without it is an error, not an
// empty list.
TCBDataSet& AdvPayTable(TDataModules& modules) {
  TCBDataSet* table = modules.main.tables.ByName("cbtAdvPay");
  if (!table) throw Exception("Таблица ADVPAY не создана");
  if (!table->Active()) table->Open();
  return *table;
}

AdvPayItem ReadItem(TCBDataSet& row) {
  // Text fields are right-trimmed as they are read, so trailing blanks never reach the in-memory
  // items.
  auto text = [&](const char* f) { return TrimRight(row.FieldByName(f).AsString()); };
  auto number = [&](const char* f) { return row.FieldByName(f).AsFloat(); };
  return {DateTaken(row.FieldByName("FDATE").AsValue()),
          text("FSTRNUM"),
          text("FDESC"),
          number("FSUMV_N"),
          number("FSUMV_C"),
          number("FSUMR_N"),
          number("FSUMR_C"),
          text("FDINV"),
          text("FCINV")};
}

// The order of these values is fixed: it matches AdvPayColumns followed by ORDERA, and the kFields
// list in SaveDetails, which copy them by position. `order` is the item's list index, so ORDERA is
// renumbered from 0 on every save.
std::vector<Value> ItemValues(const AdvPayItem& item, int order) {
  return {DateGiven(item.date),
          Value(item.number),
          Value(item.name),
          Value(item.claimed_roubles),
          Value(item.claimed_currency),
          Value(item.accepted_roubles),
          Value(item.accepted_currency),
          Value(item.debit),
          Value(item.credit),
          Value(int64_t{order})};
}

// The text fields of an item with the widths of their columns.
struct ItemText {
  const char* field;
  std::string AdvPayItem::*member;
  int width;
};
constexpr ItemText kItemTexts[] = {{"FSTRNUM", &AdvPayItem::number, 50},
                                   {"FDESC", &AdvPayItem::name, 200},
                                   {"FDINV", &AdvPayItem::debit, 50},
                                   {"FCINV", &AdvPayItem::credit, 50}};

void CheckItem(const AdvPayItem& item, size_t index) {
  // Items are numbered from 1 in messages: index 0 reports as "Документ 1".
  const std::string where = "Документ " + std::to_string(index + 1) + ": ";
  for (const ItemText& t : kItemTexts) {
    const std::string& text = item.*t.member;
    // Each text must convert to CP1251, and its length in characters, not bytes, must fit the
    // column width in kItemTexts.
    if (!TryUtf8ToCp1251(text))
      throw Exception(where + t.field + " содержит символ, который нельзя сохранить");
    if (CharCount(text) > static_cast<size_t>(t.width))
      throw Exception(where + t.field + " длиннее " + std::to_string(t.width) + " символов");
  }
  if (item.date) {
    // A date below 1 is taken as year 0 without being decoded, so it fails the range test just as
    // a year above 9999 does.
    const int year = *item.date >= 1 ? DecodeDate(*item.date).year : 0;
    if (year < 1 || year > 9999) throw Exception(where + "неверная дата");
  }
}

std::unique_ptr<report::MemoryDataset> GroupDataset(const std::vector<AccountSum>& groups) {
  auto ds = std::make_unique<report::MemoryDataset>(std::vector<std::string>{"FINV", "FSUM"});
  for (const AccountSum& g : groups) ds->Append({Value(g.account), Value(g.sum)});
  return ds;
}

std::vector<AccountSum> Sorted(const std::map<std::string, int64_t>& kopecks) {
  std::vector<AccountSum> out;
  // The std::map keeps the accounts in ascending order, and an empty account forms a group of its
  // own. The kopeck totals become roubles here: 12345 becomes 123.45.
  for (const auto& [account, k] : kopecks) out.push_back({account, k / 100.0});
  return out;
}

}  // namespace

const std::vector<AdvPayColumn>& AdvPayColumns() {
  static const std::vector<AdvPayColumn> kColumns = {
      {"FDATE", "Дата"},
      {"FSTRNUM", "Номер"},
      {"FDESC", "Наименование"},
      {"FSUMV_N", "к отчету руб."},
      {"FSUMV_C", "к отчету у.е."},
      {"FSUMR_N", "к учету руб."},
      {"FSUMR_C", "к учету у.е."},
      {"FDINV", "Субсчет"},
      {"FCINV", ""},
  };
  return kColumns;
}

TfmeAdvPay::TfmeAdvPay(const FrameContext& context) : TfmeDoc(context, kAdvPayType) {
  AddValue(ControlKind::Lookup, "PEOPLEID", "PEOPLE");
  for (const char* name : kTextValues) AddValue(ControlKind::Edit, name);
  for (const char* name : kAmountValues) AddValue(ControlKind::Float, name);
  AddValue(ControlKind::Edit, "ORD_N");
  AddValue(ControlKind::Date, "ORD_D");
  AddValue(ControlKind::Edit, "APP_A");
  AddValue(ControlKind::Edit, "APP_B");
  // The dataset pointers are handed over when printing is prepared, not at construction, because
  // BuildReportData replaces all three datasets each time it runs.
  Printer().prepare = [this](TksCustomPrint& device) {
    PrepareReport(Printer().values);
    device.master = master_items_.get();
    device.datasets["rdsGrpD"] = grpd_.get();
    device.datasets["rdsGrpC"] = grpc_.get();
  };
  // Building the data here means the datasets exist even before the first print.
  BuildReportData();
}

TfmeAdvPay::~TfmeAdvPay() = default;

// --- Items ---------------------------------------------------------------------------

void TfmeAdvPay::ItemsChanged() {
  // Changes made inside an update do not mark the report modified, but the view is still notified.
  if (!Updating()) SetModified(true);
  if (OnItemsChanged) OnItemsChanged();
}

void TfmeAdvPay::SetCurrentItem(size_t index) {
  // Clamps the index to the list; an empty list gives 0.
  current_ = std::min(index, items_.empty() ? 0 : items_.size() - 1);
}

AdvPayItem TfmeAdvPay::NewItem() const { return NewAdvPayItem(Context().settings); }

AdvPayItemEditor TfmeAdvPay::Editor(AdvPayItem item) { return {std::move(item), Rate(), Context().settings}; }

void TfmeAdvPay::AppendItem(const AdvPayItem& item) {
  items_.push_back(item);
  current_ = items_.size() - 1;
  ItemsChanged();
}

void TfmeAdvPay::ReplaceItem(size_t index, const AdvPayItem& item) {
  items_.at(index) = item;
  ItemsChanged();
}

void TfmeAdvPay::DeleteItem(size_t index) {
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  // Pulls the current index back inside the shorter list: deleting the last of three items while
  // it is current moves current_ from 2 to 1.
  SetCurrentItem(current_);
  ItemsChanged();
}

void TfmeAdvPay::DeleteAllItems() {
  items_.clear();
  current_ = 0;
  ItemsChanged();
}

// At a rate of 90, entering 10 as the claimed currency sets the claimed and accepted roubles to
// 900 and the accepted currency to 10. Entering claimed roubles overwrites the accepted roubles
// too. A currency value of zero or less leaves the rouble amounts as they were.
void TfmeAdvPay::GridEdited(size_t index, AdvPayAmount amount, double value) {
  AdvPayItem& item = items_.at(index);
  switch (amount) {
    case AdvPayAmount::ClaimedRoubles:
      item.claimed_roubles = value;
      item.accepted_roubles = value;
      break;
    case AdvPayAmount::AcceptedRoubles: item.accepted_roubles = value; break;
    case AdvPayAmount::AcceptedCurrency:
      item.accepted_currency = value;
      if (value > 0) item.accepted_roubles = Equivalent(value);
      break;
    case AdvPayAmount::ClaimedCurrency:
      item.claimed_currency = value;
      if (value > 0) item.claimed_roubles = item.accepted_roubles = Equivalent(value);
      item.accepted_currency = value;
      break;
  }
  ItemsChanged();
}

// --- Money ---------------------------------------------------------------------------------

double TfmeAdvPay::Rate() const {
  // The const_cast is needed only because Sum() is non-const.
  TKSSum& sum = const_cast<TfmeAdvPay*>(this)->Sum();
  // Without any currency the rate is 1, so Equivalent just rounds the amount to money.
  return sum.AnyCurrID() == 0 ? 1.0 : sum.Rate();
}

double TfmeAdvPay::Equivalent(double amount) const { return RoundMoney(amount * Rate()); }

void TfmeAdvPay::ChangeRate(double rate) {
  if (Updating()) return;
  // No amounts change here; the recalculation happens in RefreshView once the sum reports its
  // change.
  SetRate(rate);  // the sum's change brings RefreshView, which applies the rate
}

void TfmeAdvPay::RefreshView() {
  // Recalculation happens only when the rate differs from the last applied one, so repeated
  // refreshes do not rewrite amounts entered by hand.
  if (!Updating() && Rate() != applied_rate_) ApplyRate();
  TfmeDoc::RefreshView();
}

void TfmeAdvPay::ApplyRate() {
  // applied_rate_ is set before any value changes, so a refresh reached during the changes finds
  // the rate already applied.
  applied_rate_ = Rate();
  BeginUpdate();
  for (const auto& [currency, roubles] : kCurrencyAdvances) {
    const double advance = FloatTaken(GetValue(currency));
    // Only a positive currency advance drives its rouble field; zero leaves the rouble field as it
    // was.
    if (advance > 0) SetValue(roubles, Value(Equivalent(advance)));
  }
  for (AdvPayItem& item : items_) {
    if (item.claimed_currency > 0) item.claimed_roubles = Equivalent(item.claimed_currency);
    if (item.accepted_currency > 0) item.accepted_roubles = Equivalent(item.accepted_currency);
  }
  EndUpdate();
  // ItemsChanged runs after EndUpdate, so the rate change does mark the report modified.
  ItemsChanged();
}

void TfmeAdvPay::ChooseCurrency(int curr_id) {
  // Choosing "none" keeps the previous currency ID and only switches off by-currency.
  if (curr_id != 0) SetCurrency(curr_id);
  SetByCurr(curr_id != 0);
}

double TfmeAdvPay::AcceptedTotal() const {
  int64_t kopecks = 0;
  // Adding whole kopecks keeps the total exact: items of 0.10 and 0.20 add up to 30 kopecks, or
  // 0.30.
  for (const AdvPayItem& item : items_) kopecks += ToKopecks(item.accepted_roubles);
  return kopecks / 100.0;
}

AdvPayGroups TfmeAdvPay::Groups() const {
  std::map<std::string, int64_t> debit, credit;
  int64_t roubles = 0, currency = 0;
  for (const AdvPayItem& item : items_) {
    const int64_t k = ToKopecks(item.accepted_roubles);
    (item.accepted_currency > 0 ? currency : roubles) += k;
    debit[item.debit] += k;
    credit[item.credit] += k;
  }
  return {Sorted(debit), Sorted(credit), roubles / 100.0, currency / 100.0};
}

// --- Edits --------------------------------------------------------------------------------------

void TfmeAdvPay::ValueEdited(std::string_view name) {
  for (const auto& [currency, roubles] : kCurrencyAdvances) {
    if (!SameText(name, currency)) continue;
    BeginUpdate();
    // Unlike ApplyRate, this step also recomputes the rouble field when the edited advance is zero
    // or negative.
    SetValue(roubles, Value(Equivalent(FloatTaken(GetValue(currency)))));
    EndUpdate();
  }
  if (SameText(name, "FIRM")) {
    BeginUpdate();
    // The person is cleared because it may not belong to the new firm, and the drop-down is then
    // enabled or disabled to match.
    SetValue("PEOPLEID", Value());
    EndUpdate();
    if (OnPersonEnabled) OnPersonEnabled(PersonEnabled());
  }
}

// --- The document's life ------------------------------------------------------------------------

void TfmeAdvPay::NewDocument() {
  TfmeDoc::NewDocument();
  BeginUpdate();
  for (const BoundValue& v : Values().All())
    if (!SameText(v.Name(), "FDATE") && !SameText(v.Name(), "STRNUM")) v.control->SetValue(Value());
  EndUpdate();
  items_.clear();
  current_ = 0;
  // The current rate counts as applied, so the first refresh does not recompute the empty report.
  applied_rate_ = Rate();
  if (OnItemsChanged) OnItemsChanged();
  if (OnPersonEnabled) OnPersonEnabled(PersonEnabled());
  SetModified(false);
}

void TfmeAdvPay::LoadDocument() {
  TfmeDoc::LoadDocument();
  std::vector<AdvPayItem> items;
  TCBDataSet& table = AdvPayTable(Context().modules);
  {
    RangeScope scope(table, "IDOC", Key10(CurrentUid()));
    // Items are gathered in a local list inside the range's block, so items_ stays unchanged if
    // reading fails.
    for (table.First(); !table.Eof(); table.Next()) items.push_back(ReadItem(table));
  }
  items_ = std::move(items);
  current_ = 0;
  applied_rate_ = Rate();
  if (OnItemsChanged) OnItemsChanged();
  if (OnPersonEnabled) OnPersonEnabled(PersonEnabled());
}

void TfmeAdvPay::CheckValues() const {
  TfmeDoc::CheckValues();
  const auto person = KeyTaken(GetValue("PEOPLEID"));
  // The firm check applies only to a positive person ID.
  if (person && *person > 0 && !PersonOfFirm(Context().modules.find, *person, Firm()))
    throw Exception("Подотчетное лицо не относится к организации");
  for (size_t i = 0; i < items_.size(); ++i) CheckItem(items_[i], i);
}

void TfmeAdvPay::StoreDocument() {
  TfmeDoc::StoreDocument();
  // The base class stores the row first, and FSUM is then overwritten with the items' accepted
  // total.
  DocumentTable().FieldByName("FSUM").SetAsFloat(AcceptedTotal());
}

void TfmeAdvPay::SaveDetails() {
  TfmeDoc::SaveDetails();
  TCBDataSet& table = AdvPayTable(Context().modules);
  const int64_t uid = CurrentUid();
  std::vector<uint32_t> stored, written;
  {
    RangeScope scope(table, "IDOC", Key10(uid));
    // The existing rows are recorded by record number before anything is written, so only these
    // rows are deleted later and the new ones are never among them.
    for (table.First(); !table.Eof(); table.Next()) stored.push_back(table.RecNo());
  }
  auto remove = [&table](const std::vector<uint32_t>& rows) {
    for (uint32_t recno : rows) {
      table.SetRecNo(recno);
      table.Delete();
    }
  };
  // The new rows first: a failure while writing them leaves the stored ones.
  try {
    static const std::vector<std::string> kFields = {"FDATE",   "FSTRNUM", "FDESC", "FSUMV_N", "FSUMV_C",
                                                     "FSUMR_N", "FSUMR_C", "FDINV", "FCINV",   "ORDERA"};
    for (size_t i = 0; i < items_.size(); ++i) {
      const std::vector<Value> values = ItemValues(items_[i], static_cast<int>(i));
      table.Append();
      table.FieldByName("FDOC").SetAsInteger(uid);
      for (size_t f = 0; f < kFields.size(); ++f) table.FieldByName(kFields[f]).SetValue(values[f]);
      table.Post();
      written.push_back(table.RecNo());
    }
  } catch (...) {
    // A pending append is cancelled and the rows already written are removed. Errors from that
    // removal are swallowed, so the first exception is the one passed on.
    if (table.State() != DataSetState::Browse) table.Cancel();
    try {
      remove(written);
    } catch (...) {
    }
    throw;
  }
  // The old rows go only after every new row has been posted.
  remove(stored);

  std::optional<double> latest;
  for (const AdvPayItem& item : items_)
    if (item.date && (!latest || *item.date > *latest)) latest = item.date;
  // The warning is shown only when both dates are set and the latest item date is after the report
  // date; the save still completes.
  if (latest && Date() && *latest > *Date()) Context().ui.Show(kItemsAfterReport, MessageKind::Warning);
}

// --- Printing -------------------------------------------------------------------------------------

void TfmeAdvPay::BuildReportData() {
  std::vector<std::string> columns;
  for (const AdvPayColumn& c : AdvPayColumns()) columns.emplace_back(c.field);
  columns.emplace_back("ORDERA");
  master_items_ = std::make_unique<report::MemoryDataset>(columns);
  for (size_t i = 0; i < items_.size(); ++i)
    master_items_->Append(ItemValues(items_[i], static_cast<int>(i)));
  const AdvPayGroups groups = Groups();
  grpd_ = GroupDataset(groups.debit);
  grpc_ = GroupDataset(groups.credit);
}

void TfmeAdvPay::AddReportVariables(report::ReportVariables& vars) {
  // The datasets are rebuilt from the current items before any variable is set, so the printout
  // matches the list.
  BuildReportData();
  const AdvPayGroups groups = Groups();
  SetPersonVariables(vars, "Представитель", KeyTaken(GetValue("PEOPLEID")).value_or(0),
                     Context().modules.find);
  vars.Set("RECORDCOUNT", Value(static_cast<int64_t>(items_.size())));
  vars.Set("NSUM", Value(groups.rouble_items));
  vars.Set("CSUM", Value(groups.currency_items));
  vars.Set("FSUM", Value(AcceptedTotal()));
  // For office output: MASTER.<field> of the current item, GRPD.<field> and
  // GRPC.<field> of the first row of each group table.
  std::vector<std::string> columns;
  for (const AdvPayColumn& c : AdvPayColumns()) columns.emplace_back(c.field);
  columns.emplace_back("ORDERA");
  // With an empty list current_ is 0 but not valid, so no MASTER variables are set.
  if (current_ < items_.size()) {
    const std::vector<Value> row = ItemValues(items_[current_], static_cast<int>(current_));
    for (size_t i = 0; i < columns.size(); ++i) vars.Set("MASTER." + columns[i], row[i]);
  }
  const std::pair<const char*, const std::vector<AccountSum>*> kGroups[] = {{"GRPD", &groups.debit},
                                                                            {"GRPC", &groups.credit}};
  for (const auto& [name, rows] : kGroups) {
    // An empty group table sets no GRPD or GRPC variables at all.
    if (rows->empty()) continue;
    vars.Set(std::string(name) + ".FINV", Value(rows->front().account));
    vars.Set(std::string(name) + ".FSUM", Value(rows->front().sum));
  }
}

}  // namespace ks
