// The Qt dialogs as the dictionaries' editors (the core opens them through
// dictionaries/dicteditors.h).
#pragma once

class QWidget;

namespace ks {

class KindRegistry;
class TDataModules;

void RegisterQtDictEditors(TDataModules& modules, const KindRegistry& kinds, QWidget* parent);
void UnregisterQtDictEditors();

}  // namespace ks
