/*
 * Registers both window layouts, loads InstallerWindow as the startup window and runs the message
 * loop.
 */
#include "installer/handlers.h"
#include "installer/layouts.h"
#include "platform/ui/program.h"

namespace installer {

std::int32_t ProgramStart() {
  const platform::WindowLayout* layouts[] = {&InstallerWindow, &CaptionStrip};
  // Both layouts go in first, since InstallerWindow's created handler loads CaptionStrip.
  platform::RuntimeInit(layouts);
  platform::LoadStartupWindow(InstallerWindow);
  platform::RunMessageLoop();
  return 0;
}

}  // namespace installer
