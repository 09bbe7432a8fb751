#pragma once
// Message boxes of other processes, read and answered as a person would.

#include <windows.h>

#include <optional>
#include <string>

namespace testing_support {

struct MessageBoxSeen {
  HWND window;
  std::wstring caption;
  std::wstring text;
};

// Waits up to timeoutMs for a visible message box of the process (of any process for 0); gives
// up early once the process has ended.
std::optional<MessageBoxSeen> AwaitMessageBox(DWORD processId, DWORD timeoutMs);

// Presses the box's OK button.
void PressOk(const MessageBoxSeen& box);

// Visible top-level windows of the process other than message boxes.
int VisibleWindowsBesideMessageBoxes(DWORD processId);

}  // namespace testing_support
