// Parses the input as a Windows-1251 XML file of the program's document
// model. A document that parsed must write and read back; from then on
// writing and reading must be stable (the first pass may differ: comments
// are kept in the tree but not written). Every attribute value goes through
// the readers of typed values, and a value that unescapes must escape back
// to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "base/xml/lmxml.h"
#include "base/xml/lmxml_convert.h"

namespace {

void CheckValues(const ks::TlmxTag& tag) {
  for (const ks::TlmxTagAttr& attr : tag.Attrs()) {
    try {
      const std::string text = ks::LmxUnescape(attr.value);
      if (ks::LmxUnescape(ks::LmxEscape(text)) != text) std::abort();
    } catch (const ks::Exception&) {
    }
    ks::LmxTextToInt(attr.value);
    ks::LmxTextToBool(attr.value);
    try {
      ks::LmxTextToFloat(attr.value);
    } catch (const ks::Exception&) {
    }
    try {
      ks::LmxTextToDate(attr.value);
    } catch (const ks::Exception&) {
    }
  }
  if (const auto* node = dynamic_cast<const ks::TlmxNode*>(&tag))
    for (const auto& child : node->Children()) CheckValues(*child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ks::TlmxTree doc;
  try {
    doc.ParseCp1251(bytes);
  } catch (const ks::Exception&) {
    return 0;
  }
  CheckValues(doc);
  ks::TlmxTree again;
  again.ParseCp1251(doc.SaveToBytes());
  const std::string written = again.SaveToBytes();
  ks::TlmxTree third;
  third.ParseCp1251(written);
  if (third.SaveToBytes() != written) std::abort();
  return 0;
}
