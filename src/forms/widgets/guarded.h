// Runs a button's work: a failure is shown in the error box and the window
// stays as it is; a silent abort shows nothing.
#pragma once

#include <exception>

#include "base/errors.h"
#include "base/userinterface.h"

namespace ks {

template <typename F>
bool RunGuarded(F&& work) {
  try {
    work();
    return true;
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    UI().ShowError(e.what());
  }
  return false;
}

}  // namespace ks
