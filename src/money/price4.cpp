#include "money/price4.h"

#include "base/format.h"
#include "money/roundmoney.h"

namespace ks {

PriceTexts PriceWithFourDecimals(double price) {
  PriceTexts t;
  t.Full =
      FormatFloat("###' '###' '###' '###' '##0.0000", static_cast<double>(ToTenThousandths(price)) / 10000.0);
  const size_t cut = t.Full.size() >= 2 ? t.Full.size() - 2 : 0;
  t.Extra = t.Full.substr(cut);
  if (t.Extra == "00") t.Extra.clear();
  t.Short = t.Full.substr(0, cut);
  t.Rounded = FormatFloat("###' '###' '###' '###' '##0.00", static_cast<double>(ToKopecks(price)) / 100.0);
  return t;
}

}  // namespace ks
