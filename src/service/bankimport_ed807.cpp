// The electronic directory: the message ED807 of the Bank of Russia
// (namespace urn:cbr-ru:ed:v2.0, usually Windows-1251). Each
// BICDirectoryEntry gives one bank: its BIC, the ParticipantInfo
// attributes and the active correspondent account (Accounts with
// RegulationAccountType CRSA and AccountStatus ACAC).
#include <pugixml.hpp>
#include <regex>

#include "base/codepage.h"
#include "base/errors.h"
#include "base/rucase.h"
#include "service/bankimport.h"
#include "service/bankimport_rows.h"

namespace ks {
namespace {

// Keeps the part after the first colon, so the prefixed name "ed:ED807" compares equal to "ED807".
// The namespace URI itself is never compared.
std::string_view LocalName(const char* name) {
  std::string_view n(name);
  const size_t colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// Searches only the direct children of the node. It returns a null node, which tests false, when
// no child element has that local name.
pugi::xml_node Child(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && LocalName(c.name()) == name) return c;
  return {};
}

// The text of the document: UTF-8 when its declaration says so, else
// Windows-1251 (the message's own encoding).
std::string DocumentText(std::string_view bytes) {
  static const std::regex kDeclaration(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']+)["'])",
                                       std::regex::icase);
  // The declaration is looked for only in the first 256 bytes. Only "utf-8" or "utf8", in any
  // letter case, selects UTF-8. A declaration naming "windows-1251", or no declaration at all,
  // takes the Windows-1251 path.
  const std::string head(bytes.substr(0, 256));
  std::smatch m;
  bool utf8 = std::regex_search(head, m, kDeclaration) &&
              (SameText(m[1].str(), "utf-8") || SameText(m[1].str(), "utf8"));
  // A UTF-8 byte-order mark overrides whatever the declaration says. The mark is stripped, so the
  // parser never sees it.
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
    utf8 = true;
  }
  // UTF-8 input is checked rather than converted, so a broken byte sequence stops the import here
  // instead of storing garbled names.
  if (utf8) {
    if (!IsValidUtf8(bytes)) throw Exception("Файл справочника БИК поврежден: неверная кодировка UTF-8");
    return std::string(bytes);
  }
  return Cp1251ToUtf8(bytes);
}

// The correspondent account: the active CRSA account, else empty.
std::string CorrespondentAccount(pugi::xml_node entry) {
  // Returns the first matching Accounts element. An account with no AccountStatus attribute counts
  // as active. A bank with no CRSA account gets an empty KSNP.
  for (pugi::xml_node a = entry.first_child(); a; a = a.next_sibling()) {
    if (a.type() != pugi::node_element || LocalName(a.name()) != "Accounts") continue;
    const pugi::xml_attribute status = a.attribute("AccountStatus");
    if (std::string_view(a.attribute("RegulationAccountType").value()) == "CRSA" &&
        (!status || std::string_view(status.value()) == "ACAC"))
      return a.attribute("Account").value();
  }
  return {};
}

}  // namespace

BankDirectory ReadEd807(std::string_view bytes) {
  const std::string text = DocumentText(bytes);
  pugi::xml_document doc;
  // The text from DocumentText is always UTF-8, so the parser is told that encoding directly and
  // ignores the encoding named in the declaration.
  const pugi::xml_parse_result parsed =
      doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed)
    throw Exception(std::string("Файл справочника БИК поврежден: ") + parsed.description() + " (позиция " +
                    std::to_string(parsed.offset) + ")");
  const pugi::xml_node root = doc.document_element();
  if (!root || LocalName(root.name()) != "ED807")
    throw Exception("Файл не является справочником БИК (электронное сообщение ED807)");

  BankDirectory directory;
  bankimport::RowBuilder builder(directory);
  for (pugi::xml_node entry = root.first_child(); entry; entry = entry.next_sibling()) {
    if (entry.type() != pugi::node_element || LocalName(entry.name()) != "BICDirectoryEntry") continue;
    const std::string bic = entry.attribute("BIC").value();
    const pugi::xml_node info = Child(entry, "ParticipantInfo");
    // An entry with no BIC or no ParticipantInfo fails the whole import. No row of BANK has been
    // written by this point.
    if (bic.empty() || !info)
      throw Exception("Неполная запись справочника БИК" + (bic.empty() ? std::string() : " " + bic));
    const std::string namep = info.attribute("NameP").value();
    const std::string nnp = info.attribute("Nnp").value();
    // VKEY is the last 8 characters of the BIC; for example, "012345678" gives "12345678". A BIC
    // of 8 characters or fewer is used as it is.
    const std::string vkey = bic.size() > 8 ? bic.substr(bic.size() - 8) : bic;

    // Fields not set below keep a default Value. SetText by name throws if BANK lacks any of the
    // named fields.
    std::vector<Value> row = builder.NewRow();
    builder.SetText(row, "NEWNUM", bic);
    builder.SetText(row, "VKEY", vkey);
    builder.SetText(row, "KSNP", CorrespondentAccount(entry));
    builder.SetText(row, "NAMEP", namep);
    builder.SetText(row, "NNP", nnp);
    static constexpr std::pair<const char*, const char*> kInfo[] = {
        {"TNP", "Tnp"}, {"ADR", "Adr"}, {"IND", "Ind"}, {"RGN", "Rgn"}};
    for (const auto& [field, attribute] : kInfo)
      builder.SetText(row, field, info.attribute(attribute).value());
    // NAMEB and VKEY_B are built from the raw attribute texts, not from the trimmed and cut values
    // stored above.
    builder.SetDerived(row, namep, nnp, vkey);
    directory.rows.push_back(std::move(row));
  }
  // A message with no BICDirectoryEntry is refused, because replacing BANK with it would leave the
  // directory with no banks.
  if (directory.rows.empty())
    throw Exception("В файле справочника БИК нет ни одной записи (BICDirectoryEntry)");
  return directory;
}

}  // namespace ks
