// Reads the input as the FCOMPLEX memo of a stored document (the data
// folder and exchange files come from outside). Every named value must read
// through the generic and the typed decoders, and the list must write and
// read back to the same lines.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/complexlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view memo(reinterpret_cast<const char*>(data), size);
  ks::ComplexList list;
  list.LoadFromMemo(memo);
  for (const std::string& line : list.Lines()) {
    const std::string name = line.substr(0, line.find('='));
    list.ComplexValue(name);
    list.ComplexInt(name);
    list.ComplexFloat(name);
    list.ComplexStr(name);
    list.ComplexBool(name);
  }
  ks::ComplexList back;
  back.LoadFromMemo(list.MemoText());
  if (back.Lines() != list.Lines()) std::abort();
  return 0;
}
