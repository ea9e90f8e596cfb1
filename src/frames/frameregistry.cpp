/*
 * Keeps the frame class of each document type code: its class chain and the factory that makes its
 * frame. Entries sit in a vector that is searched linearly by type. RegisterFrameClasses seeds
 * chains with no factories. RegisterKind adds the kind's data unless its type is already known,
 * then sets the chain and factory. Create fails naming the kind while no factory is set. IsClass
 * and FillFromMenu use the chains to decide which kinds are built on a given class.
 */
#include "frames/frameregistry.h"

#include "base/errors.h"
#include "base/rucase.h"
#include "documents/kinds.h"
#include "frames/docframe.h"

namespace ks {
namespace {

// The class chains of the program's kinds, own class first.
struct KindChain {
  int type;
  std::vector<std::string> chain;
};
// A function-local static, built once on the first call.
const std::vector<KindChain>& ProgramChains() {
  static const std::vector<KindChain> kChains = {
      {30, {"TfmeOutWarrant", "TfmeCostDoc", "TfmeDoc"}},
      {20, {"TfmeInWarrant", "TfmeCostDoc", "TfmeDoc"}},
      {10, {"TfmePayOrder", "TfmeQuarta", "TfmeCostDoc", "TfmeDoc"}},
      {80, {"TfmePriceList", "TfmeGoodsDoc", "TfmeDoc"}},
      {60, {"TfmeFactura", "TfmePropListDoc", "TfmePriceDoc", "TfmeGoodsDoc", "TfmeDoc"}},
      {50, {"TfmeNaklad", "TfmePriceDoc", "TfmeGoodsDoc", "TfmeDoc"}},
      {70, {"TfmeAttorney", "TfmePriceDoc", "TfmeGoodsDoc", "TfmeDoc"}},
      {90, {"TfmePriceLabels", "TfmePriceDoc", "TfmeGoodsDoc", "TfmeDoc"}},
      {40, {"TfmeSchet", "TfmePropListDoc", "TfmePriceDoc", "TfmeGoodsDoc", "TfmeDoc"}},
      {100, {"TfmeAdvert", "TfmeCostDoc", "TfmeDoc"}},
      {110, {"TfmeCashPay", "TfmeCostDoc", "TfmeDoc"}},
      {120, {"TfmeAct", "TfmePropListDoc", "TfmePriceDoc", "TfmeGoodsDoc", "TfmeDoc"}},
      {140, {"TfmeAdvPay", "TfmeDoc"}},
      {150, {"TfmePayReq", "TfmeCostDoc", "TfmeDoc"}},
      {160, {"TfmeWrCheck", "TfmePriceDoc", "TfmeGoodsDoc", "TfmeDoc"}},
      {170, {"TfmeContract", "TfmeCostDoc", "TfmeDoc"}},
  };
  return kChains;
}

// The start of every caption in the fill menu.
constexpr const char* kFillPrefix = "Заполнить по ";

}  // namespace

// The chain is always replaced, while an empty factory keeps the stored one. For example,
// RegisterFrameClasses stores type 30 with no factory, and a later RegisterKind for 30 sets one
// that later chain-only calls keep.
void FrameRegistry::Register(int type, std::vector<std::string> chain, FrameFactory create) {
  for (FrameClass& c : classes_) {
    if (c.type != type) continue;
    c.chain = std::move(chain);
    if (create) c.create = std::move(create);
    return;
  }
  classes_.push_back({type, std::move(chain), std::move(create)});
}

// The pointer goes into classes_, and a later Register that appends may reallocate the vector and
// leave it dangling.
const FrameClass* FrameRegistry::Find(int type) const {
  for (const FrameClass& c : classes_)
    if (c.type == type) return &c;
  return nullptr;
}

bool FrameRegistry::HasFrame(int type) const {
  const FrameClass* c = Find(type);
  // An entry that has only a chain counts as having no frame.
  return c && c->create;
}

bool FrameRegistry::IsClass(int type, std::string_view class_name) const {
  // Every name in the chain is compared, so an ancestor class matches as well as the own class; an
  // unknown type gives false.
  if (const FrameClass* c = Find(type))
    for (const std::string& name : c->chain)
      if (SameText(name, class_name)) return true;
  return false;
}

std::unique_ptr<TfmeDoc> FrameRegistry::Create(int type, const FrameContext& context) const {
  const FrameClass* c = Find(type);
  if (!c || !c->create) {
    const DocKind* kind = context.kinds.ByType(type);
    // The message uses the kind's full caption, or the bare type code when the kinds registry
    // lacks that type.
    throw Exception("Для вида документа «" + (kind ? kind->full_caption : std::to_string(type)) +
                    "» еще нет формы");
  }
  std::unique_ptr<TfmeDoc> frame = c->create(context);
  // The frame receives its chain here, right after the factory builds it.
  frame->SetClassChain(c->chain);
  return frame;
}

FrameRegistry& Frames() {
  static FrameRegistry registry;
  return registry;
}

void RegisterFrameClasses(FrameRegistry& frames) {
  // Only the chains are stored; factories registered earlier for the same types are kept.
  for (const KindChain& k : ProgramChains()) frames.Register(k.type, k.chain);
}

void RegisterKind(KindRegistry& kinds, FrameRegistry& frames, DocKind kind, std::vector<std::string> chain,
                  FrameFactory create) {
  const int type = kind.type;
  // A type already present in the kinds registry keeps its data; the frame entry is updated either
  // way.
  if (!kinds.ByType(type)) kinds.Register(std::move(kind));
  frames.Register(type, std::move(chain), std::move(create));
}

std::vector<FillMenuEntry> FillFromMenu(const KindRegistry& kinds, const FrameRegistry& frames,
                                        int current_type, bool excel_fill, bool archive_available) {
  std::vector<FillMenuEntry> menu;
  // The price-list entry needs the archive window, so it is enabled only with one.
  if (frames.IsClass(current_type, "TfmePriceDoc"))
    menu.push_back(
        {std::string(kFillPrefix) + "прайс-листу", FillMenuEntry::Source::PriceList, 0, archive_available});
  for (const DocKind& k : kinds.kinds())
    if (!k.source_name.empty())
      menu.push_back({kFillPrefix + k.source_name, FillMenuEntry::Source::Kind, k.type,
                      archive_available && k.type != current_type});
  if (excel_fill && frames.IsClass(current_type, "TfmeGoodsDoc"))
    menu.push_back({std::string(kFillPrefix) + "документу Excel", FillMenuEntry::Source::Excel, 0, true});
  return menu;
}

}  // namespace ks
