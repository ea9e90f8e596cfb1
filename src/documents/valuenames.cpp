/*
 * Builds a kind's ";"-separated value-name list by appending the kind's two name groups from a
 * fixed table to the base names. Each group text starts with ";", so plain concatenation keeps the
 * separators, and an empty group adds nothing.
 */
#include "documents/valuenames.h"

#include "base/rucase.h"

namespace ks {
namespace {

// Groups of names the kinds share, appended to the base list in order.
constexpr std::string_view kPricedLine = ";PRICE;NDS";
constexpr std::string_view kPayment = ";PURPOSE;PAYTYPE;PAYDATE;NDSSTR;PAYKIND;PAYORD;PAYCODE";
constexpr std::string_view kRequisites = ";FIRMPROP;PARTPROP";
constexpr std::string_view kWaybill = ";BASIS;CAPTION;PEOPLEID";

struct KindNames {
  std::string_view key;
  std::string_view first;
  std::string_view second;
};

constexpr KindNames kKindNames[] = {
    {"PAYORDER", kPricedLine, kPayment},
    {"PAYREQ", kPricedLine, kPayment},
    // The receipt order shows APPLET and PEOPLEID too; the advance report its header values.
    {"INWARRANT", kPricedLine, ";BASIS;TAXPART;DEBIT;SUBCODE;ALTDEP;ANACCNT;DESTCODE;APPLET;PEOPLEID"},
    {"OUTWARRANT", kPricedLine, ";BASIS;APPLET;BYDOC;CREDIT;SUBCODE;ALTDEP;ANACCNT;DESTCODE;PEOPLEID"},
    {"ADVERT", kPricedLine, ""},
    {"CASHPAY", kPricedLine, ""},
    {"CONTRACT", kPricedLine, ""},
    {"PRICELIST", ";NOTE", ""},
    {"SCHET", kRequisites, ";NOTE"},
    {"FACTURA", kRequisites, ";BASENUM;BASEDATE;ADDSTR"},
    {"ACT", kRequisites, ""},
    {"NAKLAD", kWaybill, ""},
    {"ADVPAY", kWaybill,
     ";SUBFIRM;SUBCODE;ADVDEST;PREV_P;PREV_N;GIVE_N1;GIVE_N2;GIVE_F1;GIVE_F2;GIVE_C1;GIVE_C2;ORD_N;ORD_D;APP_A;APP_B"},
    {"WRCHECK", kWaybill, ""},
    {"ATTORNEY", ";VALIDDAT;NOTES;PEOPLEID", ""},
};

}  // namespace

std::string KindValueNames(std::string_view settings_key) {
  std::string names(kBaseValueNames);
  // The first entry whose key matches ends the search, and a key absent from the table leaves the
  // base list. Example: "schet" gives "FIRM;PARTNER;FDATE;STRNUM;FIRMPROP;PARTPROP;NOTE".
  for (const KindNames& k : kKindNames) {
    if (!SameText(k.key, settings_key)) continue;
    names += k.first;
    names += k.second;
    break;
  }
  return names;
}

}  // namespace ks
