/*
 * Back end for runs without a window: every display request throws, and a GUI application is
 * created on demand.
 */
#include "render/offscreenbackend.h"

#include <QGuiApplication>

#include "base/errors.h"

namespace ks {
namespace {

[[noreturn]] void NoWindow() { throw Exception("Без окна программы это недоступно"); }

}  // namespace

void OffscreenReportBackend::Preview(report::PreparedReport) { NoWindow(); }
void OffscreenReportBackend::Print(const report::PreparedReport&) { NoWindow(); }
void OffscreenReportBackend::OpenInEditor(const std::filesystem::path&) { NoWindow(); }
void OffscreenReportBackend::PrinterSetup() { NoWindow(); }

void EnsureGuiApplication() {
  if (QCoreApplication::instance()) return;
  // An existing QT_QPA_PLATFORM value wins; only an empty one is set to offscreen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // These are static because QGuiApplication keeps references to argc and argv for its whole
  // lifetime.
  static int argc = 1;
  static char name[] = "dokumentor-cli";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
}

}  // namespace ks
