#include "money/costcalc.h"

#include <cmath>

#include "money/roundmoney.h"

namespace ks {
namespace {

constexpr auto R = RoundMoney;

struct Input {
  double P, Q, F, W;  // price, count, VAT and sales-tax magnitudes
};

// --- Unit-wise --------------------------------------------------------------------------

CostResults UnitVatAddedNspAdded(const Input& in) {
  CostResults r;
  r.UnitNet = R(in.P);
  const double v = R(in.F * r.UnitNet);
  r.UnitGross = R(r.UnitNet + v);
  const double n = R(in.W * r.UnitGross);
  r.NetAmount = R(r.UnitNet * in.Q);
  r.NetExact = r.UnitNet * in.Q;
  r.VATAmount = R(v * in.Q);
  r.VATExact = v * in.Q;
  r.GrossAmount = R(r.NetAmount + r.VATAmount);
  r.NSPAmount = R(n * in.Q);
  r.NSPExact = n * in.Q;
  r.Total = R(r.GrossAmount + r.NSPAmount);
  r.TotalExact = r.GrossAmount + r.NSPAmount;
  return r;
}

// From the unit prices and the unit taxes v and n on: the amounts of Q
// units, the total through the unit price with sales tax.
void UnitAmounts(const Input& in, double v, double n, CostResults& r) {
  const double g = R(r.UnitGross + n);
  r.NetAmount = R(r.UnitNet * in.Q);
  r.NetExact = r.UnitNet * in.Q;
  r.VATAmount = R(v * in.Q);
  r.VATExact = v * in.Q;
  r.GrossAmount = R(in.Q * r.UnitGross);
  r.NSPAmount = R(n * in.Q);
  r.NSPExact = n * in.Q;
  r.Total = R(in.Q * g);
  r.TotalExact = g * in.Q;
}

CostResults UnitVatAddedNspContained(const Input& in) {
  CostResults r;
  r.UnitNet = R(in.P / (1 + in.W));
  const double v = R(in.F * r.UnitNet);
  r.UnitGross = R(r.UnitNet + v);
  const double n = R(in.W * r.UnitGross);
  UnitAmounts(in, v, n, r);
  return r;
}

CostResults UnitVatContainedNspAdded(const Input& in) {
  CostResults r;
  r.UnitGross = R(in.P);
  const double v = R(r.UnitGross - r.UnitGross / (1 + in.F));
  r.UnitNet = R(r.UnitGross - v);
  const double n = R(in.W * r.UnitGross);
  UnitAmounts(in, v, n, r);
  return r;
}

CostResults UnitVatContainedNspContained(const Input& in) {
  CostResults r;
  const double n = R(in.P * in.W / (1 + in.W));
  r.UnitGross = R(in.P - n);
  const double v = R(in.F * r.UnitGross / (1 + in.F));
  r.UnitNet = R(r.UnitGross - v);
  r.Total = R(in.P * in.Q);
  r.TotalExact = in.P * in.Q;
  r.NetAmount = R(in.Q * r.UnitNet);
  r.NetExact = in.Q * r.UnitNet;
  r.VATAmount = R(v * in.Q);
  r.VATExact = v * in.Q;
  r.GrossAmount = R(in.Q * r.UnitGross);
  r.NSPAmount = R(n * in.Q);
  r.NSPExact = n * in.Q;
  return r;
}

// --- Sum-wise ------------------------------------------------------------------------------

// From the net amount on, VAT and sales tax added.
void SumFromNet(const Input& in, CostResults& r) {
  r.VATAmount = R(in.F * r.NetAmount);
  r.VATExact = in.F * r.NetAmount;
  r.GrossAmount = R(r.NetAmount + r.VATAmount);
  r.NSPAmount = R(in.W * r.GrossAmount);
  r.NSPExact = in.W * r.GrossAmount;
  r.Total = R(r.GrossAmount + r.NSPAmount);
  r.TotalExact = r.GrossAmount + r.NSPAmount;
  r.UnitGross = R(r.GrossAmount / in.Q);
}

CostResults SumVatAddedNspAdded(const Input& in) {
  CostResults r;
  r.NetAmount = R(in.Q * in.P);
  r.NetExact = in.P * in.Q;
  SumFromNet(in, r);
  r.UnitNet = R(in.P);
  return r;
}

CostResults SumVatAddedNspContained(const Input& in) {
  CostResults r;
  r.NetAmount = R(in.Q * in.P / (1 + in.W));
  r.NetExact = in.P * in.Q / (1 + in.W);
  SumFromNet(in, r);
  r.UnitNet = R(r.NetAmount / in.Q);
  return r;
}

CostResults SumVatContainedNspAdded(const Input& in) {
  CostResults r;
  r.GrossAmount = R(in.Q * in.P);
  r.NSPAmount = R(in.W * r.GrossAmount);
  r.NSPExact = in.W * r.GrossAmount;
  r.Total = R(r.GrossAmount + r.NSPAmount);
  r.TotalExact = r.GrossAmount + r.NSPAmount;
  r.NetAmount = R(r.GrossAmount / (1 + in.F));
  r.NetExact = r.GrossAmount / (1 + in.F);
  r.VATAmount = R(r.GrossAmount - r.NetAmount);
  r.VATExact = r.GrossAmount - r.NetAmount;
  r.UnitNet = R(r.NetAmount / in.Q);
  r.UnitGross = R(r.GrossAmount / in.Q);
  return r;
}

CostResults SumVatContainedNspContained(const Input& in) {
  CostResults r;
  r.Total = R(in.Q * in.P);
  r.TotalExact = in.P * in.Q;
  r.NSPAmount = R(in.W * r.Total / (1 + in.W));
  r.NSPExact = in.W * r.Total / (1 + in.W);
  r.GrossAmount = R(r.Total - r.NSPAmount);
  r.VATAmount = R(in.F * r.GrossAmount / (1 + in.F));
  r.VATExact = in.F * r.GrossAmount / (1 + in.F);
  r.NetAmount = R(r.GrossAmount - r.VATAmount);
  r.NetExact = r.GrossAmount - r.VATAmount;
  r.UnitNet = R(r.NetAmount / in.Q);
  r.UnitGross = R(r.GrossAmount / in.Q);
  return r;
}

using Case = CostResults (*)(const Input&);

// [by_sum][VAT contained][sales tax contained]
constexpr Case kCases[2][2][2] = {
    {{UnitVatAddedNspAdded, UnitVatAddedNspContained},
     {UnitVatContainedNspAdded, UnitVatContainedNspContained}},
    {{SumVatAddedNspAdded, SumVatAddedNspContained}, {SumVatContainedNspAdded, SumVatContainedNspContained}},
};

}  // namespace

CostResults ComputeCost(double price, double count, double vat_rate, double nsp_rate, bool by_sum) {
  if (std::fabs(count) < kRateTolerance) return {};
  const Input in{price, count, std::fabs(vat_rate), std::fabs(nsp_rate)};
  return kCases[by_sum][vat_rate < 0][nsp_rate < 0](in);
}

}  // namespace ks
