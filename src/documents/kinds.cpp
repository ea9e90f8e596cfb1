#include "documents/kinds.h"

#include <cstdio>

#include "base/keytext.h"
#include "base/rucase.h"
#include "documents/valuenames.h"

namespace ks {
namespace {

constexpr const char* kGeneralRoles = "сотрудник1;сотрудник2";
constexpr const char* kGeneralCaptions = "Сотрудник 1;Сотрудник 2";

// Joins two ";"-lists after stripping one leading and one trailing ";" of each.
std::string JoinRoles(std::string_view own, std::string_view general) {
  auto strip = [](std::string_view s) {
    if (!s.empty() && s.front() == ';') s.remove_prefix(1);
    if (!s.empty() && s.back() == ';') s.remove_suffix(1);
    return s;
  };
  own = strip(own);
  general = strip(general);
  if (own.empty()) return std::string(general);
  return std::string(own) + ";" + std::string(general);
}

struct KindRow {
  int type;
  const char* key;
  const char* short_caption;
  const char* full_caption;
  const char* frame_class;
  const char* base_class;
  char group;
  const char* archive_class;
  const char* archive_caption;
  bool accepts_fill;
  const char* source_name;
  bool takes_payments;
  const char* roles;
  const char* captions;
};

// Registration order, as the main window shows the tabs by default.
constexpr KindRow kKinds[] = {
    {30, "OUTWARRANT", "Расходный ордер", "Расходный ордер", "TfmeOutWarrant", "TfmeCostDoc", 'A',
     "TfrmOutWarrantArchive", "расходных ордеров", false, "", false, "руководитель;бухгалтер;кассир",
     "Руководитель организации;Бухгалтер;Кассир"},
    {20, "INWARRANT", "Приходный ордер", "Приходный ордер", "TfmeInWarrant", "TfmeCostDoc", 'A',
     "TfrmArchive", "приходных ордеров", true, "", false, "бухгалтер;кассир", "Главный бухгалтер;Кассир"},
    {10, "PAYORDER", "Платежное поручение", "Платежное поручение", "TfmePayOrder", "TfmeQuarta", 'A',
     "TfrmPayOrderArchive", "платежных поручений", false, "", false, "", ""},
    {80, "PRICELIST", "Прайс-лист", "Прайс-лист", "TfmePriceList", "TfmeGoodsDoc", 'C',
     "TfrmPriceListArchive", "прайс-листов", true, "", false, "", ""},
    {60, "FACTURA", "Счет-фактура", "Счет-фактура", "TfmeFactura", "TfmePropListDoc", 'B', "TfrmGoodsArchive",
     "счетов-фактур", true, "счету-фактуре", true, "руководитель;бухгалтер",
     "Руководитель организации;Главный бухгалтер"},
    {50, "NAKLAD", "Накладная", "Накладная", "TfmeNaklad", "TfmePriceDoc", 'B', "TfrmGoodsArchive",
     "накладных", true, "накладной", true, "руководитель;бухгалтер", "Руководитель организации;Бухгалтер"},
    {70, "ATTORNEY", "Доверенность", "Доверенность", "TfmeAttorney", "TfmePriceDoc", 'B',
     "TfrmAttorneyArchive", "доверенностей", true, "", false, "руководитель;бухгалтер",
     "Руководитель организации;Бухгалтер"},
    {90, "PRICELABELS", "Ценники", "Ценники", "TfmePriceLabels", "TfmePriceDoc", 'C', "TfrmGoodsArchive",
     "ценников", true, "", false, "", ""},
    {40, "SCHET", "Счет", "Счет", "TfmeSchet", "TfmePropListDoc", 'B', "TfrmGoodsArchive", "счетов", true,
     "счету", true, "руководитель;бухгалтер", "Руководитель организации;Бухгалтер"},
    {100, "ADVERT", "Объяв. на взнос нал.", "Объявление на взнос наличными", "TfmeAdvert", "TfmeCostDoc", 'A',
     "TfrmArchive", "объявлений на взнос наличными", false, "", false, "бухгалтер", "Бухгалтер"},
    {110, "CASHPAY", "Форма СБ РФ ПД-4", "Форма СБ РФ ПД-4", "TfmeCashPay", "TfmeCostDoc", 'A',
     "TfrmCashPayArchive", "извещений", false, "", false, "бухгалтер", "Бухгалтер"},
    {120, "ACT", "Акт выполненных работ", "Акт выполненных работ", "TfmeAct", "TfmePropListDoc", 'B',
     "TfrmGoodsArchive", "актов выполненных работ", true, "акту выполненных работ", true,
     "ответственное_лицо", "Ответственное лицо"},
    {140, "ADVPAY", "Авансовый отчет", "Авансовый отчет", "TfmeAdvPay", "TfmeDoc", 'A', "TfrmAdvPayArchive",
     "авансовых отчетов", false, "", false, "руководитель;бухгалтер;главный_бухгалтер;кассир",
     "Руководитель организации;Бухгалтер;Главный бухгалтер;Кассир"},
    {150, "PAYREQ", "Платежное требование", "Платежное требование", "TfmePayReq", "TfmeCostDoc", 'A',
     "TfrmPayReqArchive", "платежных требований", false, "", false, "", ""},
    {160, "WRCHECK", "Товарный чек", "Товарный чек", "TfmeWrCheck", "TfmePriceDoc", 'B', "TfrmWrCheckArchive",
     "товарных чеков", true, "товарному чеку", true, "руководитель;бухгалтер",
     "Руководитель организации;Бухгалтер"},
    {170, "CONTRACT", "Договор", "Договор", "TfmeContract", "TfmeCostDoc", 'A', "TfrmArchive", "договоров",
     false, "", true, "бухгалтер", "Бухгалтер"},
};

}  // namespace

std::string DocKind::TemplatePrefix() const {
  char buf[8];
  std::snprintf(buf, sizeof buf, "r%02Xd", type & 0xFF);
  return buf;
}

std::string DocKind::ReportFolder(std::string_view reports_folder) const {
  std::string folder(reports_folder);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + full_caption + "/";
}

std::vector<std::string> DocKind::RoleKeyList() const { return SplitText(role_keys, ";"); }
std::vector<std::string> DocKind::RoleCaptionList() const { return SplitText(role_captions, ";"); }

std::string DocKind::RoleCaption(std::string_view role_key) const {
  const auto keys = RoleKeyList();
  const auto captions = RoleCaptionList();
  for (size_t i = 0; i < keys.size() && i < captions.size(); ++i)
    if (SameText(keys[i], role_key)) return captions[i];
  return {};
}

void KindRegistry::Register(DocKind kind) { kinds_.push_back(std::move(kind)); }

const DocKind* KindRegistry::ByType(int type) const {
  for (const DocKind& k : kinds_)
    if (k.type == type) return &k;
  return nullptr;
}

const DocKind* KindRegistry::BySettingsKey(std::string_view key) const {
  for (const DocKind& k : kinds_)
    if (SameText(k.settings_key, key)) return &k;
  return nullptr;
}

KindRegistry& Kinds() {
  static KindRegistry registry;
  return registry;
}

void RegisterDocumentKinds(KindRegistry& registry) {
  for (const KindRow& r : kKinds) {
    DocKind k;
    k.type = r.type;
    k.settings_key = r.key;
    k.short_caption = r.short_caption;
    k.full_caption = r.full_caption;
    k.frame_class = r.frame_class;
    k.base_class = r.base_class;
    k.group_letter = r.group;
    k.archive_class = r.archive_class;
    k.archive_caption = r.archive_caption;
    k.accepts_fill = r.accepts_fill;
    k.source_name = r.source_name;
    k.takes_payments = r.takes_payments;
    k.role_keys = JoinRoles(r.roles, kGeneralRoles);
    k.role_captions = JoinRoles(r.captions, kGeneralCaptions);
    k.value_names = KindValueNames(r.key);
    registry.Register(std::move(k));
  }
}

KindSettings KindSettings::Load(const SettingsImage& ini, const DocKind& kind) {
  const KindSettings d;
  const std::string& s = kind.settings_key;
  KindSettings k;
  auto text = [&](const char* key, const std::string& def) {
    std::string v = ini.ReadString(s, key, def);
    return v.empty() ? def : v;
  };
  auto count = [&](const char* key, int def) {
    const auto v = static_cast<int>(ini.ReadInteger(s, key, def));
    return v == 0 ? def : v;
  };
  k.font_name = text("FONTNAME", d.font_name);
  k.font_size = count("FONTSIZE", d.font_size);
  k.default_report = text("DEFAULTREPORT", d.default_report);
  k.copies = count("COPIES", d.copies);
  k.list_font_name = text("LISTFONTNAME", d.list_font_name);
  k.list_font_size = count("LISTFONTSIZE", d.list_font_size);
  k.list_default_report = text("LISTDEFAULTREPORT", d.list_default_report);
  k.list_copies = count("LISTCOPIES", d.list_copies);
  k.last_open = static_cast<int>(ini.ReadInteger(s, "LASTOPEN", d.last_open));
  k.decode_sign = ini.ReadBool(s, "DECODESIGN", d.decode_sign);
  k.page_num = ini.ReadBool(s, "PAGENUM", d.page_num);
  return k;
}

void KindSettings::Save(SettingsImage& ini, const DocKind& kind) const {
  const std::string& s = kind.settings_key;
  ini.WriteString(s, "FONTNAME", font_name);
  ini.WriteInteger(s, "FONTSIZE", font_size);
  ini.WriteString(s, "DEFAULTREPORT", default_report);
  ini.WriteInteger(s, "COPIES", copies);
  ini.WriteString(s, "LISTFONTNAME", list_font_name);
  ini.WriteInteger(s, "LISTFONTSIZE", list_font_size);
  ini.WriteString(s, "LISTDEFAULTREPORT", list_default_report);
  ini.WriteInteger(s, "LISTCOPIES", list_copies);
  ini.WriteInteger(s, "LASTOPEN", last_open);
  ini.WriteBool(s, "DECODESIGN", decode_sign);
  ini.WriteBool(s, "PAGENUM", page_num);
}

}  // namespace ks
