/*
 * Frame for the cash expense order: it registers the person lookup and its edit fields, clears
 * those edits on a new order, and reports after a fill whether the person can be chosen.
 */
#include "payments/outwarrant.h"

namespace ks {
namespace {

constexpr const char* kClearedOnNew[] = {"BASIS",   "APPLET", "BYDOC",   "CREDIT",
                                         "SUBCODE", "ALTDEP", "ANACCNT", "DESTCODE"};

}  // namespace

TfmeOutWarrant::TfmeOutWarrant(const FrameContext& context)
    : TfmeWarrant(context, kOutWarrantType, VatSignMode::ByButtons) {
  AddValue(ControlKind::Lookup, "PEOPLEID", "PEOPLE");
  // The same list of names both registers the edits and clears them in NewDocument.
  for (const char* name : kClearedOnNew) AddValue(ControlKind::Edit, name);
}

void TfmeOutWarrant::NewDocument() {
  TfmeWarrant::NewDocument();
  BeginUpdate();
  for (const char* name : kClearedOnNew) SetValue(name, Value());
  EndUpdate();
  SetModified(false);
}

void TfmeOutWarrant::FillFrom(int64_t source_uid) {
  TfmeWarrant::FillFrom(source_uid);
  // Listeners are told after the base fill, so they see the state the fill left.
  if (OnPersonEnabled) OnPersonEnabled(PersonEnabled());
}

}  // namespace ks
