// The program's run in the window layer: the start on the window thread, the message loop and
// the exit.

#include "platform/ui/program.h"

// windows.h first: ole2.h needs it.
// clang-format off
#include <windows.h>
#include <ole2.h>
// clang-format on

#include <cstdlib>
#include <string>

#include "platform/fatal_error.h"
#include "platform/ui/layout_pictures.h"
#include "platform/ui/loaded_window.h"
#include "platform/ui/skin_kit.h"

namespace platform {

namespace {

// The current folder becomes the executable's own at start, so DLLs must never be looked up
// there (nor in the folder the program was started from).
void RestrictLibrarySearchToSystemFolder() {
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  if (HMODULE kernel = GetModuleHandleW(L"kernel32.dll")) {
    auto restrict = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (restrict) restrict(0x00000800);  // LOAD_LIBRARY_SEARCH_SYSTEM32
  }
}

void SetCurrentFolderToProgramFolder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length > 0 && length < MAX_PATH) {
    std::wstring folder(path, length);
    const auto slash = folder.find_last_of(L'\\');
    if (slash != std::wstring::npos) SetCurrentDirectoryW(folder.substr(0, slash + 1).c_str());
  }
}

}  // namespace

void RuntimeInit(std::span<const WindowLayout* const> layouts) {
  RestrictLibrarySearchToSystemFolder();
  OleInitialize(nullptr);
  SetCurrentFolderToProgramFolder();
  // A picture box's player stops before the process ends, unless it is the failing thread.
  SetFatalErrorCleanup(StopAllControls);
  skin_kit::Start();
  if (!LoadLayoutPictures(layouts)) FatalError(FatalCode::LayoutData, L"载入窗口模板数据段出错!");
}

void RunMessageLoop() {
  EndLoopWithLastWindow();
  if (!AnyWindowLoaded()) return;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void ExitProgram(int code) {
  // A fatal error raised on another thread ends the process with its own code.
  if (FatalErrorRaised()) {
    for (;;) Sleep(INFINITE);
  }
  StopEvents();
  StopAllControls();
  DestroyAllWindows();
  skin_kit::Stop();
  OleUninitialize();
  std::exit(code);
}

}  // namespace platform
