// The frames of the document kinds: for each kind (by its type code) its
// class chain and the typed factory that makes its frame from an explicit
// context. The kinds registry (documents/kinds.h) stays data; this
// registry attaches the code.
//
// The class chain (own class first, TfmeDoc last) answers the deletion
// checks' DocKey constraints ("TfmeDoc.FIRM") and whether a kind is built
// on TfmePriceDoc ("Заполнить по прайс-листу") or is a goods document.
//
// Adding a kind: its core class, then one line in its family's
// Register...Kinds(): RegisterKind(kinds, frames, <DocKind>, <chain>,
// MakeFrame<TfmeXxx>).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frames/framecontext.h"

namespace ks {

struct DocKind;
class KindRegistry;
class TfmeDoc;

using FrameFactory = std::function<std::unique_ptr<TfmeDoc>(const FrameContext&)>;

// The factory of a frame class that takes the context alone.
template <class Frame>
std::unique_ptr<TfmeDoc> MakeFrame(const FrameContext& context) {
  return std::make_unique<Frame>(context);
}

struct FrameClass {
  int type = 0;
  std::vector<std::string> chain;  // own class first, "TfmeDoc" last
  FrameFactory create;             // empty while the kind has no frame yet
};

class FrameRegistry {
 public:
  // Registers or updates a kind's entry; an empty factory keeps the one
  // already registered.
  void Register(int type, std::vector<std::string> chain, FrameFactory create = {});
  const FrameClass* Find(int type) const;
  bool HasFrame(int type) const;
  // Whether the kind's class is `class_name` or derives from it.
  bool IsClass(int type, std::string_view class_name) const;
  // The kind's frame; fails naming the kind when it has none yet.
  std::unique_ptr<TfmeDoc> Create(int type, const FrameContext& context) const;
  void Clear() { classes_.clear(); }

 private:
  std::vector<FrameClass> classes_;
};

// The program's registry.
FrameRegistry& Frames();

// The class chains of the sixteen kinds of the program, by type code;
// their frames are registered by their families.
void RegisterFrameClasses(FrameRegistry& frames);

// One registration line of a kind: its data and its frame.
void RegisterKind(KindRegistry& kinds, FrameRegistry& frames, DocKind kind, std::vector<std::string> chain,
                  FrameFactory create);

// The "Заполнить по" menu of a kind, as the main window shows it: first
// "Заполнить по прайс-листу" for a kind built on TfmePriceDoc, then one
// entry per kind that names itself a source, in registry order (the
// current kind's entry disabled), then "Заполнить по документу Excel" for
// a goods document when the Excel fill is enabled. Entries that need the
// archive window are disabled without one.
struct FillMenuEntry {
  enum class Source { PriceList, Kind, Excel };
  std::string caption;
  Source source = Source::Kind;
  int type = 0;  // the source kind (Source::Kind)
  bool enabled = true;
  bool operator==(const FillMenuEntry&) const = default;
};
std::vector<FillMenuEntry> FillFromMenu(const KindRegistry& kinds, const FrameRegistry& frames,
                                        int current_type, bool excel_fill, bool archive_available);

}  // namespace ks
