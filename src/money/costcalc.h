// The arithmetic of one priced line: from the unit price in the document's
// currency, the quantity, the signed VAT rate and the signed sales-tax
// rate to rounded amounts.
//
// A negative rate means the tax is contained in the price ("Выделить"), a
// positive one that it is added on top ("Начислить"). The sales tax is
// always taken on the amount that already includes VAT; when both taxes are
// contained, the sales tax comes out of the price first and VAT out of the
// rest. Unit-wise (by_sum false) the taxes are computed on the unit price
// and then multiplied; sum-wise on the line amount. Every rounding is
// RoundMoney; the "exact" results are the same steps without the last
// rounding.
#pragma once

namespace ks {

// A rate or quantity below this magnitude counts as zero, and two rates
// closer than this are the same.
inline constexpr double kRateTolerance = 0.000001;

struct CostResults {
  double UnitNet = 0;    // unit price without VAT and sales tax
  double UnitGross = 0;  // unit price with VAT, without sales tax
  double NetAmount = 0, NetExact = 0;
  double VATAmount = 0, VATExact = 0;
  double GrossAmount = 0;  // with VAT, without sales tax
  double NSPAmount = 0, NSPExact = 0;
  double Total = 0, TotalExact = 0;
  bool operator==(const CostResults&) const = default;
};

// price: the unit price P; count: Q; vat_rate: T; nsp_rate: N (0 when the
// line bears no sales tax). A count that counts as zero gives all zeros.
CostResults ComputeCost(double price, double count, double vat_rate, double nsp_rate, bool by_sum);

}  // namespace ks
