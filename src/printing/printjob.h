// A print job: the selected template of a printable object printed,
// previewed or opened for editing by the device of its kind.
#pragma once

#include <functional>

#include "printing/ksdocument.h"
#include "printing/printdevice.h"

namespace ks {

enum class PrintAction { Print, Preview, Design };

// 1. the selected report name is looked up in the object's templates and
//    its flags become the current template flags;
// 2. the device of the flags' kind is created and made current;
// 3. `prepare` lets the printable object bind its data (master dataset);
// 4. the action runs;
// 5. the device is freed, also when 3 or 4 fails.
void RunPrintJob(IKSDocument& document, PrintAction action,
                 const std::function<void(TksCustomPrint& device)>& prepare = {});

}  // namespace ks
