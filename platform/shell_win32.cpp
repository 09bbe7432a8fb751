// Win32 backend of the shell services.

#include <windows.h>
#include <shellapi.h>

#include <cwchar>

#include "platform/events.h"
#include "platform/shell.h"

namespace platform {
namespace {

using MakeSureDirectoryPathExistsFn = BOOL(WINAPI*)(PCSTR);

// The run time's error box for a system function that cannot be resolved; ends the process.
[[noreturn]] void MissingSystemFunction(const wchar_t* library, const wchar_t* function) {
  wchar_t text[256];
  std::swprintf(text, sizeof text / sizeof text[0],
                L"运行时出错!\n无法找到指定DLL库文件“%ls”中的输出命令“%ls”", library, function);
  MessageBoxW(nullptr, text, L"错误", MB_OK | MB_ICONERROR | MB_TASKMODAL);
  ExitProcess(static_cast<UINT>(-1));
}

// Resolved on first use; only the system folder is searched, so a dbghelp.dll planted beside
// the program is never loaded.
MakeSureDirectoryPathExistsFn ResolveMakeSureDirectoryPathExists() {
  static const MakeSureDirectoryPathExistsFn function = [] {
    HMODULE library = LoadLibraryExA("dbghelp.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    FARPROC found =
        library != nullptr ? GetProcAddress(library, "MakeSureDirectoryPathExists") : nullptr;
    if (found == nullptr) MissingSystemFunction(L"dbghelp.dll", L"MakeSureDirectoryPathExists");
    return reinterpret_cast<MakeSureDirectoryPathExistsFn>(reinterpret_cast<void*>(found));
  }();
  return function;
}

const char* ShellVerb(std::int32_t mode) {
  switch (mode) {
    case 1: return "edit";
    case 2: return "explore";
    case 3: return "find";
    case 4: return "open";
    case 5: return "print";
    default: return nullptr;
  }
}

}  // namespace

std::int32_t MakeSureDirectoryPathExists(const Text& path) {
  return ResolveMakeSureDirectoryPathExists()(path.c_str());
}

void ShellRun(std::int32_t mode, const Text& target, const std::optional<Text>& parameters,
              const Text& folder, std::int32_t show) {
  ShellExecuteA(nullptr, ShellVerb(mode), target.c_str(),
                parameters ? parameters->c_str() : nullptr, folder.c_str(), show);
}

void DelayWithEvents(std::int32_t milliseconds) {
  if (milliseconds <= 0) return;
  const DWORD deadline = GetTickCount() + static_cast<DWORD>(milliseconds);
  for (;;) {
    ProcessEvents();
    ProcessEvents();
    if (GetTickCount() > deadline) return;
    ProcessEvents();
    ProcessEvents();
    // Idle instead of spinning: wake for any new message, or once the deadline has passed.
    // A quit message left queued is no new input, so it does not keep this from sleeping.
    const DWORD now = GetTickCount();
    if (now <= deadline) {
      MsgWaitForMultipleObjectsEx(0, nullptr, deadline - now + 1, QS_ALLINPUT, 0);
    }
  }
}

}  // namespace platform
