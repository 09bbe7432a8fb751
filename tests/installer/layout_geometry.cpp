// For the installer's shell tests and scripts/run.sh: where the installer's windows and the
// controls they click or look at are, read from the layouts the program is built with, as shell
// assignments: a window's NAME_width and NAME_height, a control's NAME_left and NAME_top in its
// window too.
// Linked with the whole program, but only prints: the install never runs, and gets no pack.

#include <cstddef>
#include <cstdio>

#include "installer/embedded_pack.h"
#include "installer/layouts.h"

platform::ByteView installer::EmbeddedPack() { return {}; }

namespace {

void Print(const char* name, const char* what, int value) {
  std::printf("%s_%s=%d\n", name, what, value);
}

void PrintWindow(const char* name, const auto& window) {
  Print(name, "width", window.width);
  Print(name, "height", window.height);
}

// Controls are numbered from 1.
void PrintControl(const char* name, const auto& window, auto number) {
  const auto& control = window.controls[static_cast<std::size_t>(number) - 1];
  Print(name, "left", control.left);
  Print(name, "top", control.top);
  Print(name, "width", control.width);
  Print(name, "height", control.height);
}

}  // namespace

int main() {
  using namespace installer;
  PrintWindow("main", InstallerWindow);
  PrintControl("banner", InstallerWindow, kBanner);
  PrintControl("install_button", InstallerWindow, kInstallButton);
  PrintWindow("strip", CaptionStrip);
  PrintControl("version_label", CaptionStrip, kVersionLabel);
  PrintControl("close_button", CaptionStrip, kCloseButton);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
