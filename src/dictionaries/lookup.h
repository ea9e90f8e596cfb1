// Key lookups: the value of a field of the dictionary row with a UID,
// read through the lookup twins of TdtmFind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "base/value.h"

namespace ks {

class TdtmFind;

// "Ключ 15 в таблице MODEL.DBF по индексу IPRIMARY не найден"
class EKSDictValueNotFound : public Exception {
 public:
  using Exception::Exception;
};

// The field of the row `uid` of `table`: the twin is refreshed and
// positioned by IPRIMARY on Str(uid,10). A missing row gives "Россия" for
// COUNTRY 0 and "р." for CURREXCH 0 (the own country and currency), and
// raises EKSDictValueNotFound otherwise. A Null uid counts as 0.
Value DictLookup(TdtmFind& find, std::string_view table, const Value& uid, std::string_view field);

// The same for display: an empty text when the row is missing.
std::string DictName(TdtmFind& find, std::string_view table, const Value& uid,
                     std::string_view field = "FNAME");

}  // namespace ks
