// Win32 backend: the message loop of a long operation.

#include <windows.h>

namespace platform {

// Dispatches until the queue is empty. WM_QUIT is peeked but never taken: it belongs to the
// message loop that runs the window, which must still see it.
void DefaultProcessEvents() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (msg.message == WM_QUIT) return;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return;
    if (msg.message == WM_QUIT) {  // it overtook the peeked message; put it back
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace platform
