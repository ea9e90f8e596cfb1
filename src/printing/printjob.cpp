/*
 * Runs one print job for a printable object. The selected template is found by name, and its flags
 * choose and create a device. That device is the report module's current device for the whole job.
 */
#include "printing/printjob.h"

#include "base/errors.h"
#include "printing/reportmodule.h"

namespace ks {
namespace {

class CurrentDevice {
 public:
  CurrentDevice(TdtmReports& module, TksCustomPrint* device) : module_(module) {
    module_.current_device = device;
  }
  // Sets the module's device back to none when the scope ends, including when prepare or the
  // action throws.
  ~CurrentDevice() { module_.current_device = nullptr; }

 private:
  TdtmReports& module_;
};

}  // namespace

void RunPrintJob(IKSDocument& document, PrintAction action,
                 const std::function<void(TksCustomPrint&)>& prepare) {
  TdtmReports& module = Reports();
  const std::string name = document.GetReportName();
  const TemplateEntry* entry = document.Templates().Find(name);
  if (!entry) throw Exception("Шаблон отчета \"" + name + "\" не найден");
  // The entry is copied, so the job keeps its flags and path independently of the template list's
  // storage.
  const TemplateEntry chosen = *entry;
  // Set before the device is created and left in place afterwards; only the device is reset at the
  // end.
  module.current_flags = chosen.flags;
  std::unique_ptr<TksCustomPrint> device =
      CreateDevice(module.devices, DeviceKindOf(chosen.flags), &document, chosen.path);
  CurrentDevice current(module, device.get());
  if (prepare) prepare(*device);
  switch (action) {
    case PrintAction::Print: device->Print(); break;
    case PrintAction::Preview: device->Preview(); break;
    case PrintAction::Design: device->Design(); break;
  }
}

}  // namespace ks
