/*
 * Plans and writes receipt orders of type 20 from a stored goods document. The constructor finds
 * the source by UID, checks that its kind has a source name, keeps its firm and partner, and
 * proposes a date, the number after the last receipt order and a basis. Plan turns each goods line
 * into kopecks of total, VAT and sales tax, splits these into orders under the limit, and builds a
 * sum per order. Write rebuilds the same sums and appends one row per order.
 */
#include "payments/warrantfill.h"

#include <cmath>
#include <map>

#include "base/codepage.h"
#include "base/complexlist.h"
#include "base/errors.h"
#include "base/keytext.h"
#include "base/rucase.h"
#include "dictionaries/rangescope.h"
#include "documents/docbinding.h"
#include "documents/doccontrol.h"
#include "frames/docframe.h"
#include "frames/docnumber.h"
#include "frames/numbering.h"
#include "money/cost.h"
#include "money/currencytable.h"
#include "money/roundmoney.h"
#include "money/sum.h"
#include "storage/cbdataset.h"
#include "storage/datamodules.h"

namespace ks {
namespace {

constexpr int kReceiptType = 20;

// Index key text ten characters wide, used both for IPRIMARY and for the goods' IDOC range.
std::string Key10(int64_t n) { return Str(static_cast<double>(n), 10); }

// Opens the table when it is closed, and throws when the main module has no table by that name.
TCBDataSet& MainTable(TDataModules& modules, const char* name) {
  TCBDataSet* table = modules.main.tables.ByName(name);
  if (!table) throw Exception(std::string("Таблица ") + name + " не создана");
  if (!table->Active()) table->Open();
  return *table;
}

// part × numerator / denominator in whole kopecks, half away from zero.
int64_t Share(int64_t part, int64_t numerator, int64_t denominator) {
  // Worked in long double and rounded once; for example, Share(150, 300, 800) gives 45000 / 800 =
  // 56.25, which becomes 56.
  return static_cast<int64_t>(std::llround(static_cast<long double>(part) * numerator / denominator));
}

std::optional<double> NextDay(std::optional<double> date) {
  if (date) return *date + 1;
  return date;
}

// The follower of a number: its first digit run counted on by one.
std::string FollowingNumber(const std::string& number) { return NextNumberText(number, number); }

void CheckNumber(const std::string& number, int width) {
  // The number must convert to code page 1251, and its width counts characters rather than bytes.
  if (!TryUtf8ToCp1251(number))
    throw Exception("Номер «" + number + "» содержит символ, который нельзя сохранить");
  if (CharCount(number) > static_cast<size_t>(width))
    throw Exception("Номер «" + number + "» длиннее " + std::to_string(width) + " символов");
}

}  // namespace

struct WarrantFill::Source {
  int64_t uid = 0;
  int64_t firm = 0;
  int64_t partner = 0;
};

void CheckWarrantFillAnswers(const WarrantFillAnswers& answers) {
  if (answers.split && ToKopecks(answers.split_amount) <= 0) throw Exception(kSplitNotPositive);
}

WarrantFill::WarrantFill(TfmeDoc& frame, int64_t source_uid)
    : frame_(frame), source_(std::make_unique<Source>()) {
  TCBDataSet& doc = frame_.DocumentTable();
  doc.Refresh();
  doc.SetIndexName("IPRIMARY");
  if (source_uid <= 0 || !doc.FindKey(Key10(source_uid))) throw Exception(kFillSourceMissing);
  const int type = static_cast<int>(doc.FieldByName("FTYPE").AsInteger());
  const DocKind* kind = frame_.Context().kinds.ByType(type);
  // A missing kind, or one with an empty source name, is refused; the message names its short
  // caption or, without a kind, the type number.
  if (!kind || kind->source_name.empty())
    throw Exception("Приходный ордер нельзя заполнить по документу вида «" +
                    (kind ? kind->short_caption : std::to_string(type)) + "»");
  source_->uid = source_uid;
  source_->firm = doc.FieldByName("FIRM").AsInteger();
  source_->partner = doc.FieldByName("PARTNER").AsInteger();
  proposals_.date = DateTaken(doc.FieldByName("FDATE").AsValue());

  const std::string last = LastNumberText(doc, kReceiptType, source_->firm);
  // Without an earlier receipt order of the firm, numbering starts at 1.
  proposals_.start_number = last.empty() ? "1" : FollowingNumber(last);
  proposals_.basis = frame_.FillBasisText(source_uid, {});
}

WarrantFill::~WarrantFill() = default;

void WarrantFill::LoadSum(TKSSum& sum) {
  TDataModules& m = frame_.Context().modules;
  TCBDataSet& doc = frame_.DocumentTable();
  doc.SetIndexName("IPRIMARY");
  // Repositions DOC on the source row, since the cursor may stand elsewhere by now, before
  // LoadFromDoc reads it.
  if (!doc.FindKey(Key10(source_->uid))) throw Exception(kFillSourceMissing);
  if (TCBDataSet* currexch = m.find.FindTable("CURREXCH")) ConnectCurrencies(sum, *currexch);
  sum.LoadFromDoc(doc, MainTable(m, "cbtDocCRate"));
  sum.Reset();
}

std::vector<PlannedWarrant> WarrantFill::Plan(const WarrantFillAnswers& answers) {
  CheckWarrantFillAnswers(answers);
  const int width = frame_.DocumentTable().FieldByName("STRNUM").Size();
  TKSSum sum;
  LoadSum(sum);
  TKSCost line(sum);
  const int64_t limit = answers.split ? ToKopecks(answers.split_amount) : 0;

  std::vector<PlannedWarrant> orders;
  // The first order takes the answered number and date; close_order gives each following order the
  // next number and the next day.
  PlannedWarrant current{answers.start_number, answers.date, {}, 0, {}, 0, answers.basis};
  int64_t held = 0;  // kopecks the current order holds
  auto close_order = [&] {
    // The number is checked before the order is kept, so a bad number makes Plan itself fail.
    CheckNumber(current.number, width);
    orders.push_back(current);
    current = {FollowingNumber(current.number), NextDay(current.date), {}, 0, {}, 0, answers.basis};
    held = 0;
  };

  TCBDataSet& goods = MainTable(frame_.Context().modules, "cbtGoods");
  {
    RangeScope scope(goods, "IDOC", Key10(source_->uid));
    for (goods.First(); !goods.Eof(); goods.Next()) {
      const Value nds = goods.FieldByName("NDS").AsValue();
      const Value fixed = goods.FieldByName("FKPRICE").AsValue();
      WarrantPiece rest;
      rest.price = goods.FieldByName("PRICE").AsFloat();
      rest.fixed_price = fixed.IsNull() ? std::nullopt : std::optional<double>(fixed.AsFloat());
      // NDS is stored in percent; a null NDS means no VAT and a rate of 0.
      rest.rate = nds.IsNull() ? 0 : nds.AsFloat() / 100.0;
      rest.has_vat = !nds.IsNull();
      rest.has_nsp = goods.FieldByName("NSP").AsBoolean();
      rest.count = goods.FieldByName("FCOUNT").AsFloat();
      rest.curr_id = static_cast<int>(goods.FieldByName("CURRID").AsInteger());
      // A line in another currency than the source's fails here, before any write.
      line.SetAll(rest.price, rest.fixed_price, rest.rate, rest.has_vat, rest.has_nsp, rest.count,
                  rest.curr_id);
      const CostResults& r = line.Results();
      rest.total = ToKopecks(r.Total);
      rest.vat = ToKopecks(r.VATAmount);
      rest.nsp = ToKopecks(r.NSPAmount);
      // Example in kopecks with a limit of 1000: with 700 held and a line of 800 with VAT 120,
      // room is 300, so the order takes 300 with VAT Share(120, 300, 800) = 45 and closes. The
      // remaining 500 with VAT 75 then fits the next order. A full order (room 0) closes without
      // taking a part. The loop always ends because the limit is positive and a fresh order has
      // room equal to it.
      while (answers.split && held + rest.total > limit) {
        const int64_t room = limit - held;
        if (room > 0) {
          WarrantPiece part = rest;
          part.total = room;
          part.vat = Share(rest.vat, room, rest.total);
          part.nsp = Share(rest.nsp, room, rest.total);
          rest.total -= part.total;
          rest.vat -= part.vat;
          rest.nsp -= part.nsp;
          current.pieces.push_back(part);
        }
        close_order();
      }
      // Without splitting, every line goes whole into the single order.
      current.pieces.push_back(rest);
      held += rest.total;
    }
  }
  // The last order is kept even when it has no pieces, so a source without goods lines yields one
  // empty order.
  CheckNumber(current.number, width);
  orders.push_back(current);

  for (PlannedWarrant& order : orders) {
    BuildOrderSum(sum, order.pieces);
    const TKSCurrItem& item = sum.DocItem();
    order.price = item.FullSum;
    order.taxpart = sum.StrTax(item);
    order.curr_id = item.CurrID;
  }
  // The basis is checked only after all orders are worked out.
  if (!TryUtf8ToCp1251(answers.basis)) throw Exception("Основание содержит символ, который нельзя сохранить");
  return orders;
}

void WarrantFill::BuildOrderSum(TKSSum& sum, const std::vector<WarrantPiece>& pieces) {
  // The pieces' lines give the sum its flags and tax rates; the amounts
  // are then the pieces' own kopecks.
  sum.Reset();
  TKSCost cost(sum);
  for (const WarrantPiece& p : pieces) {
    cost.SetAll(p.price, p.fixed_price, p.rate, p.has_vat, p.has_nsp, p.count, p.curr_id);
    sum.AddCost(cost);
  }
  // Uses the sum's currency item when the sum is kept by currency, otherwise item 0.
  TKSCurrItem& item = sum.Item(sum.ByCurr() ? sum.CurrID() : 0);
  int64_t full = 0, gross = 0, free = 0, zero = 0;
  std::map<TKSTaxItem*, std::pair<int64_t, int64_t>> vat;  // amount, base
  std::map<TKSTaxItem*, int64_t> nsp;
  for (const WarrantPiece& p : pieces) {
    // For example, a total of 1180 with sales tax 0 and VAT 180 gives a gross of 1180 and a net of
    // 1000 kopecks.
    const int64_t piece_gross = p.total - p.nsp;
    const int64_t net = piece_gross - p.vat;
    full += p.total;
    gross += piece_gross;
    // VAT is grouped by the rate's absolute value, and its base is the sum of the net amounts.
    auto& v = vat[&item.VATRates.ItemOf(std::abs(p.rate))];
    v.first += p.vat;
    v.second += net;
    // Zero-rate net amounts go to the zero sum when the line carries VAT, otherwise to the
    // tax-free sum.
    if (std::abs(p.rate) < kRateTolerance) (p.has_vat ? zero : free) += net;
    if (sum.UseNSP() && p.has_nsp) nsp[&item.NSPRates.ItemOf(std::abs(sum.NSP()))] += p.nsp;
  }
  // Converts kopecks back to roubles; for example, 118000 becomes 1180.0.
  item.FullSum = full / 100.0;
  item.SumWONSP = gross / 100.0;
  item.FreeSum = free / 100.0;
  item.ZeroSum = zero / 100.0;
  for (auto& [tax, amounts] : vat) {
    tax->Amount = amounts.first / 100.0;
    tax->Base = amounts.second / 100.0;
  }
  for (auto& [tax, amount] : nsp) tax->Amount = amount / 100.0;
}

std::vector<int64_t> WarrantFill::Write(const std::vector<PlannedWarrant>& orders) {
  TDataModules& m = frame_.Context().modules;
  TCBDataSet& doc = frame_.DocumentTable();
  TCBDataSet& doccrate = MainTable(m, "cbtDocCRate");
  std::vector<int64_t> written;
  TKSSum sum;
  LoadSum(sum);
  // The numbering hold lives for the whole loop, so every order is appended under one hold.
  NumberingHold hold(doc);
  for (const PlannedWarrant& order : orders) {
    // Rebuilt per order so that SaveToDoc and SaveRates write this order's amounts.
    BuildOrderSum(sum, order.pieces);
    ComplexList list;
    list.SetComplexFloat("PRICE", order.price);
    list.SetComplexStr("TAXPART", order.taxpart);
    list.SetComplexInt("CURRID", order.curr_id);
    list.SetComplexStr("BASIS", order.basis);
    doc.Append();
    try {
      doc.FieldByName("FTYPE").SetAsInteger(kReceiptType);
      doc.FieldByName("INTNUM").SetAsInteger(NumberOfText(order.number));
      doc.FieldByName("STRNUM").SetAsString(order.number);
      doc.FieldByName("FDATE").SetValue(DateGiven(order.date));
      doc.FieldByName("FIRM").SetAsInteger(source_->firm);
      doc.FieldByName("PARTNER").SetAsInteger(source_->partner);
      WriteComplexList(doc, list);
      sum.SaveToDoc(doc);
      // These are set after SaveToDoc, so they stand whatever SaveToDoc wrote to NSP and USENSP.
      doc.FieldByName("NSP").SetAsFloat(0);
      doc.FieldByName("USENSP").SetAsBoolean(false);
      doc.Post();
    } catch (...) {
      // A failing field or Post cancels only this row; orders posted before it stay.
      doc.Cancel();
      throw;
    }
    // The UID is read after Post, and the order's rates are saved under it.
    const int64_t uid = doc.FieldByName("UID").AsInteger();
    sum.SaveRates(doccrate, uid);
    written.push_back(uid);
  }
  return written;
}

}  // namespace ks
