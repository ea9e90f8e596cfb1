// Filling cash receipt orders from a goods document: the proposals of the
// dialog "Заполнение приходного кассового ордера", then the orders worked
// out in full before the first one is written.
//
// Splitting works on amounts in kopecks: while an order has room for
// R = M − T kopecks (M the split amount, T what the order holds) and the
// next line does not fit, the order takes exactly R kopecks of the line and
// the same share of its VAT and sales tax; the last part of a line takes
// what is left of its total and of each tax. So no order exceeds the limit
// and the orders of one fill add up to the source's total and taxes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ks {

class TfmeDoc;
class TKSSum;

inline constexpr const char* kFillSourceMissing = ":-(";
inline constexpr const char* kSplitNotPositive = "Сумма разбиения должна быть больше нуля";

// What the fill dialog asks, with the proposals as its first values.
struct WarrantFillAnswers {
  std::string start_number;     // "Начать с номера :"
  std::optional<double> date;   // "Дата :"
  std::string basis;            // "Основание :"
  bool split = false;           // "Разбить по :"
  double split_amount = 10000;  // the amount beside it
};

// Refuses answers that cannot be filled (a split amount of 0 or less).
void CheckWarrantFillAnswers(const WarrantFillAnswers& answers);

// One part of a goods line in an order: the line as stored, and the
// kopecks of its total, VAT and sales tax the order takes.
struct WarrantPiece {
  double price = 0;
  std::optional<double> fixed_price;
  double rate = 0;
  bool has_vat = false, has_nsp = false;
  double count = 0;
  int curr_id = 0;
  int64_t total = 0, vat = 0, nsp = 0;
};

struct PlannedWarrant {
  std::string number;
  std::optional<double> date;
  std::vector<WarrantPiece> pieces;
  double price = 0;     // PRICE: the order's total
  std::string taxpart;  // TAXPART: its tax breakdown
  int curr_id = 0;      // CURRID: the currency of its item
  std::string basis;    // BASIS
};

// The receipt orders a goods document gives: its proposals, the orders
// worked out, and writing them.
class WarrantFill {
 public:
  // Fails with ":-(" when the source is not stored, and names the kind when
  // it is no goods document.
  WarrantFill(TfmeDoc& frame, int64_t source_uid);
  ~WarrantFill();

  const WarrantFillAnswers& Proposals() const { return proposals_; }
  // Every order, before anything is written (fails writing nothing).
  std::vector<PlannedWarrant> Plan(const WarrantFillAnswers& answers);
  // Appends the orders to DOC under the numbering lock; their UIDs in turn.
  std::vector<int64_t> Write(const std::vector<PlannedWarrant>& orders);

 private:
  struct Source;
  void LoadSum(TKSSum& sum);
  // Puts the pieces into the reset sum, each amount as its kopecks.
  void BuildOrderSum(TKSSum& sum, const std::vector<WarrantPiece>& pieces);

  TfmeDoc& frame_;
  std::unique_ptr<Source> source_;
  WarrantFillAnswers proposals_;
};

}  // namespace ks
