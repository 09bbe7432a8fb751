// Win32 backend of the shell services.

// windows.h first: shellapi.h needs it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include "platform/shell_win32.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/events.h"
#include "platform/fatal_error.h"
#include "platform/shell.h"
#include "platform/ticks.h"

namespace platform {
namespace {

using MakeSureDirectoryPathExistsFn = BOOL(WINAPI*)(PCSTR);

// Resolved on first use from the system folder, so a dbghelp.dll planted beside the program is
// never loaded.
MakeSureDirectoryPathExistsFn ResolveMakeSureDirectoryPathExists() {
  static const MakeSureDirectoryPathExistsFn function = [] {
    HMODULE library = LoadSystemLibrary("dbghelp.dll");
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

// Whole milliseconds since its start on the performance counter.
class Stopwatch {
 public:
  Stopwatch() {
    QueryPerformanceFrequency(&frequency_);
    QueryPerformanceCounter(&start_);
  }
  std::int64_t ElapsedMs() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (now.QuadPart - start_.QuadPart) * 1000 / frequency_.QuadPart;
  }

 private:
  LARGE_INTEGER frequency_, start_;
};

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

HMODULE LoadSystemLibrary(const char* fileName, LibraryLoader load) {
  HMODULE library = load(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (library != nullptr || GetLastError() != ERROR_INVALID_PARAMETER) return library;
  // A loader from before that flag. The altered search looks for the library's own
  // dependencies in its folder first, not in the program's.
  char path[MAX_PATH];
  const std::size_t folderLength = GetSystemDirectoryA(path, MAX_PATH);
  const std::size_t nameLength = std::strlen(fileName);
  if (folderLength == 0 || folderLength + 1 + nameLength >= MAX_PATH) return nullptr;
  path[folderLength] = '\\';
  std::memcpy(path + folderLength + 1, fileName, nameLength + 1);
  return load(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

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
  const DWORD start = GetTickCount();
  const auto duration = static_cast<DWORD>(milliseconds);
  // The tick count can lag the time, by a tick on Windows and under Wine by as long as its
  // server has slept, which would cut the wait short: it also lasts its full time on the
  // performance counter.
  const Stopwatch stopwatch;
  for (;;) {
    ProcessEvents();
    ProcessEvents();
    if (TicksLeft(start, GetTickCount(), duration) == 0 && stopwatch.ElapsedMs() >= milliseconds) {
      return;
    }
    ProcessEvents();
    ProcessEvents();
    // Idle instead of spinning: wake for any new message, or once both have passed.
    // A quit message left queued is no new input, so it does not keep this from sleeping.
    const std::int64_t left = std::max<std::int64_t>(TicksLeft(start, GetTickCount(), duration),
                                                     milliseconds - stopwatch.ElapsedMs());
    if (left > 0) {
      MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left), QS_ALLINPUT, 0);
    }
  }
}

}  // namespace platform
