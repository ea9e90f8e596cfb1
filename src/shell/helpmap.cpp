#include "shell/helpmap.h"

#include <map>

#include "base/keytext.h"
#include "base/numtext.h"

namespace ks {
namespace {

// The map as the program has always written it: pairs separated by ";",
// number and page by "=".
constexpr const char* kHelpMap =
    "100100=manual;100200=about;100300=program;200000=main;200100=new_document;200200=win_goods;"
    "200300=edit_doc;200400=arhiv;200500=print;200600=edit_reports;200700=exp_imp;"
    "200800=database;200900=delete;300000=documents;300100=plat;300200=prihodnic;"
    "300300=rashodnik;300400=schet;300500=invoice;300600=s_factura;300700=book_p;300800=akt;"
    "300900=dov;301000=ob;301100=pd4;301200=price;301300=cen;301500=plat_t;301600=tov4;"
    "301400=avans;301700=contract;400000=s_.;400100=s_firm;400200=s_people;400300=s_d;"
    "400400=s_goods;400500=s_group_goods;400600=s_carency;400700=s_izm;400800=s_country;"
    "500000=elements;500100=combo_box;500200=grid;500300=shablon;500400=calendar;"
    "100400=service;100500=options;100600=faq;100700=new";

}  // namespace

const std::map<int, std::string>& HelpMap() {
  static const std::map<int, std::string> map = [] {
    std::map<int, std::string> m;
    for (const std::string& pair : SplitText(kHelpMap, ";")) {
      const size_t eq = pair.find('=');
      if (eq != std::string::npos)
        if (auto n = ParseInt(pair.substr(0, eq))) m.emplace(static_cast<int>(*n), pair.substr(eq + 1));
    }
    return m;
  }();
  return map;
}

std::string HelpPageFor(int context) {
  auto it = HelpMap().find(context);
  return it == HelpMap().end() ? "manual" : it->second;
}

std::filesystem::path HelpIndex(const std::filesystem::path& help_folder) {
  return help_folder / "index.html";
}

std::string HelpAddress(const std::filesystem::path& help_folder, int context) {
  return HelpIndex(help_folder).string() + "#" + HelpPageFor(context);
}

}  // namespace ks
