/*
 * Provides case-insensitive name ordering, the common run wrapper for output devices, and a
 * registry that maps a device kind to its factory and template file extension. A print job looks
 * up a kind here and creates its device through CreateDevice. It then calls Print, Preview or
 * Design, and each of these goes through Run.
 */
#include "printing/printdevice.h"

#include "base/errors.h"
#include "base/rucase.h"

namespace ks {

bool NoCaseLess::operator()(const std::string& a, const std::string& b) const {
  // Both sides are upper-cased with RuUpper, so names that differ only in letter case compare
  // equal and collapse to one entry in a NameSet.
  return RuUpper(a) < RuUpper(b);
}

template <typename F>
void TksCustomPrint::Run(F&& operation) {
  // Cleared first so that names left over from an earlier run never reach this one.
  variable_names.clear();
  master_names.clear();
  try {
    operation();
  } catch (...) {
    variable_names.clear();
    master_names.clear();
    throw;
  }
  variable_names.clear();
  master_names.clear();
}

void TksCustomPrint::Print() {
  Run([this] { DoPrint(); });
}
void TksCustomPrint::Preview() {
  Run([this] { DoPreview(); });
}
void TksCustomPrint::Design() {
  Run([this] { DoDesign(); });
}

void DeviceRegistry::Register(DeviceClass device) {
  for (DeviceClass& d : devices_)
    if (d.kind == device.kind) {
      d = std::move(device);
      return;
    }
  devices_.push_back(std::move(device));
}

const DeviceClass* DeviceRegistry::ByKind(int kind) const {
  for (const DeviceClass& d : devices_)
    if (d.kind == kind) return &d;
  return nullptr;
}

std::vector<TemplateFileKind> DeviceRegistry::FileKinds() const {
  std::vector<TemplateFileKind> kinds;
  for (const DeviceClass& d : devices_)
    if (!d.extension.empty()) kinds.push_back({d.extension, d.kind, d.reads_directives});
  return kinds;
}

std::unique_ptr<TksCustomPrint> CreateDevice(const DeviceRegistry& registry, int kind, IKSDocument* document,
                                             const std::string& path) {
  const DeviceClass* device = registry.ByKind(kind);
  // A missing kind and a kind registered without a factory both end in the same error, which names
  // the template path.
  if (!device || !device->create) throw Exception("Нет устройства вывода для шаблона \"" + path + "\"");
  return device->create(document, path);
}

}  // namespace ks
