// Linked into a test build of the installer: the system refuses to create the caption strip's
// window (an owned window of the strip's size), so loading the strip fails as it would on a
// system out of window resources. Everything else runs as shipped.

#include <windows.h>

#include "installer/layouts.h"

namespace {

LRESULT CALLBACK RefuseTheStrip(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    const CREATESTRUCTW& create = *reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
    if (create.hwndParent != nullptr && create.cx == installer::CaptionStrip.width &&
        create.cy == installer::CaptionStrip.height)
      return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Before WinMain, on the thread that creates the windows.
[[maybe_unused]] const HHOOK hook =
    SetWindowsHookExW(WH_CBT, RefuseTheStrip, nullptr, GetCurrentThreadId());

}  // namespace
