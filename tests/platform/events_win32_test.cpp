// The Windows event pump: dispatches what is queued and leaves a quit request for the loop
// that owns it.

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/events.h"

namespace {

// For each WM_APP message, adds one to the int whose address CountingWindow stored in the window's
// user data; every other message gets the default handling.
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) {
    ++*reinterpret_cast<int*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// A message-only window that counts the WM_APP messages it receives.
class CountingWindow {
 public:
  CountingWindow() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = CountingProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "QuenloEventsTest";
    // Registering the same class again in a later test fails and the result is ignored, and
    // CreateWindowExA still finds the class.
    RegisterClassA(&windowClass);
    // HWND_MESSAGE makes a message-only window, which receives posted messages without ever being
    // shown.
    window_ = CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                              nullptr, windowClass.hInstance, nullptr);
    if (window_ != nullptr) {
      // count_ is reached only through this stored address, so copying is deleted to keep the
      // address pointing at this object.
      SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&count_));
    }
  }
  ~CountingWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
  }
  CountingWindow(const CountingWindow&) = delete;
  CountingWindow& operator=(const CountingWindow&) = delete;
  HWND get() const { return window_; }
  int count() const { return count_; }

 private:
  HWND window_ = nullptr;
  int count_ = 0;
};

TEST(EventsWin32, DispatchesEverythingQueued) {
  CountingWindow window;
  ASSERT_NE(window.get(), nullptr);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PostMessageA(window.get(), WM_APP, 0, 0));
  platform::ProcessEvents();
  EXPECT_EQ(window.count(), 3);
  MSG msg;
  // ProcessEvents must leave nothing in the queue.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST(EventsWin32, QuitStaysQueuedForTheMessageLoop) {
  CountingWindow window;
  ASSERT_NE(window.get(), nullptr);
  ASSERT_TRUE(PostMessageA(window.get(), WM_APP, 0, 0));
  // WM_QUIT with exit code 7 is posted after WM_APP. Two calls to ProcessEvents must dispatch
  // WM_APP once and leave WM_QUIT queued, with its code, for the loop that owns it.
  PostQuitMessage(7);
  platform::ProcessEvents();
  platform::ProcessEvents();
  EXPECT_EQ(window.count(), 1);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
}

}  // namespace
