/*
 * Finds, reads and answers message boxes that belong to other processes. AwaitMessageBox polls
 * every 50 ms. On each pass it lists the visible top-level windows of the process, keeps those of
 * the dialog class and reads each one's caption from its window text and its message from its
 * longest static child. PressOk posts the click that OK would send.
 * VisibleWindowsBesideMessageBoxes counts the other visible windows.
 */
#include "message_box.h"

#include <vector>

namespace testing_support {
namespace {

bool IsMessageBox(HWND window) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  // "#32770" is the system dialog class that message boxes use; it fits in the 16-character
  // buffer.
  return std::wstring(className) == L"#32770";
}

struct WindowSearch {
  DWORD processId;
  std::vector<HWND> found;
};

BOOL CALLBACK AddIfVisible(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<WindowSearch*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // A processId of 0 matches windows of every process.
  if (IsWindowVisible(window) && (search->processId == 0 || owner == search->processId)) {
    search->found.push_back(window);
  }
  // Returning TRUE keeps EnumWindows going through every top-level window.
  return TRUE;
}

std::vector<HWND> VisibleWindowsOf(DWORD processId) {
  WindowSearch search{processId, {}};
  EnumWindows(AddIfVisible, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring TextOf(HWND window) {
  // The extra character holds the terminator; the resize then trims the string to what
  // GetWindowTextW actually copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The box's message is its longest static text; the icon is a static without text.
std::wstring MessageOf(HWND box) {
  std::wstring longest;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[16] = {};
    GetClassNameW(child, className, 16);
    if (lstrcmpiW(className, L"Static") != 0) continue;
    std::wstring text = TextOf(child);
    if (text.size() > longest.size()) longest = std::move(text);
  }
  return longest;
}

}  // namespace

std::optional<MessageBoxSeen> AwaitMessageBox(DWORD processId, DWORD timeoutMs) {
  HANDLE process = processId != 0 ? OpenProcess(SYNCHRONIZE, FALSE, processId) : nullptr;
  const DWORD start = GetTickCount();
  std::optional<MessageBoxSeen> seen;
  do {
    for (HWND window : VisibleWindowsOf(processId)) {
      if (!IsMessageBox(window)) continue;
      MessageBoxSeen box{window, TextOf(window), MessageOf(window)};
      if (!box.text.empty()) seen = std::move(box);  // its controls may still be on the way
    }
    // The loop stops once a box with text is seen or the process has ended; with no process handle
    // (id 0, or OpenProcess failing) it only stops at the timeout.
    if (seen || (process != nullptr && WaitForSingleObject(process, 0) == WAIT_OBJECT_0)) break;
    Sleep(50);
  } while (GetTickCount() - start < timeoutMs);
  if (process != nullptr) CloseHandle(process);
  return seen;
}

void PressOk(const MessageBoxSeen& box) {
  // Posting does not wait on the box's thread; lParam carries the button's handle, as a real click
  // would.
  PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box.window, IDOK)));
}

int VisibleWindowsBesideMessageBoxes(DWORD processId) {
  int count = 0;
  for (HWND window : VisibleWindowsOf(processId)) count += IsMessageBox(window) ? 0 : 1;
  return count;
}

}  // namespace testing_support
