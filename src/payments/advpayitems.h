// The expense items of an advance report from a text file: UTF-8, one item
// a line, fields separated by tabs, under a header line of ADVPAY field
// names (FDATE, FSTRNUM, FDESC, FSUMV_N, FSUMV_C, FSUMR_N, FSUMR_C, FDINV,
// FCINV, in any order and any subset).
//
// Each line is applied as if typed into the item dialog "Документ": a new
// item with its presets, then the date, number and name, the currency
// amounts (which bring their rouble equivalents and the credit account),
// the rouble amounts (the claimed one also setting the accepted one), and
// the accounts (each becoming the default of the next item). An empty
// field is not typed. Dates are dd.MM.yyyy, amounts take "." or ",".
#pragma once

#include <istream>
#include <vector>

#include "payments/advpayitem.h"

namespace ks {

class TfmeAdvPay;

// Reads every item, refusing the file with a Russian message naming the
// line before any item reaches the report.
std::vector<AdvPayItem> ReadAdvPayItems(std::istream& in, TfmeAdvPay& report);

}  // namespace ks
