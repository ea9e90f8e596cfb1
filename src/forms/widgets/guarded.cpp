/*
 * Rethrows the captured exception to sort it by type: an abort shows nothing, an unreadable table
 * tries the emergency dialog before an error box, and anything else shows a message.
 */
#include "forms/widgets/guarded.h"

#include "base/errors.h"
#include "base/userinterface.h"
#include "forms/service/frmemergency.h"

namespace ks {

void ReportFailure(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const EAbort&) {
  } catch (const ECBReadFile& e) {
    if (!ShowEmergencyWhileRunning()) UI().ShowError(e.what());
  } catch (const EReadOnly&) {
    UI().ShowError("Данные доступны только для чтения");
  } catch (const std::exception& e) {
    UI().ShowError(e.what());
  } catch (...) {
    UI().ShowError("Неизвестная ошибка");
  }
}

}  // namespace ks
