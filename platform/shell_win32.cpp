// Win32 backend of the shell services.

// windows.h first: shellapi.h needs it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "platform/events.h"
#include "platform/shell.h"
#include "platform/window.h"

namespace platform {
namespace {

using MakeSureDirectoryPathExistsFn = BOOL(WINAPI*)(PCSTR);

// Resolved on first use; only the system folder is searched, so a dbghelp.dll planted beside
// the program is never loaded.
MakeSureDirectoryPathExistsFn ResolveMakeSureDirectoryPathExists() {
  static const MakeSureDirectoryPathExistsFn function = [] {
    HMODULE library = LoadLibraryExA("dbghelp.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    FARPROC found =
        library != nullptr ? GetProcAddress(library, "MakeSureDirectoryPathExists") : nullptr;
    if (found == nullptr) {
      FatalError(FatalCode::SystemFunction,
                 L"无法找到指定DLL库文件“dbghelp.dll”中的输出命令“MakeSureDirectoryPathExists”");
    }
    return reinterpret_cast<MakeSureDirectoryPathExistsFn>(reinterpret_cast<void*>(found));
  }();
  return function;
}

const char* ShellVerb(std::int32_t mode) {
  switch (mode) {
    case 1:
      return "edit";
    case 2:
      return "explore";
    case 3:
      return "find";
    case 4:
      return "open";
    case 5:
      return "print";
    default:
      return nullptr;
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
