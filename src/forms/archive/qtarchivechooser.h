// The archive window as the frames' chooser of stored documents.
#pragma once

#include <QPointer>
#include <QWidget>

#include "base/settings.h"
#include "frames/framecontext.h"
#include "storage/datamodules.h"

namespace ks {

class QtArchiveChooser : public IArchiveChooser {
 public:
  QtArchiveChooser(TDataModules& modules, SettingsImage& settings) : modules_(modules), settings_(settings) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  int64_t ChooseDocument(const DocKind& kind, int64_t current_uid, bool list_settings) override;
  int64_t BrowseDocuments(const DocKind& kind, int64_t current_uid, KindSettings& list_settings) override;

 private:
  TDataModules& modules_;
  SettingsImage& settings_;
  QPointer<QWidget> parent_;
};

}  // namespace ks
