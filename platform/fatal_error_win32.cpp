// Win32 backend of the fatal error.

#include <windows.h>

#include <atomic>

#include "platform/fatal_error.h"

namespace platform {
namespace {

// The thread that raised the first fatal error; 0 while none has been raised.
std::atomic<DWORD> fatalThread = 0;

// Set at start, before the program runs a thread of its own.
void (*cleanup)() = nullptr;
DWORD cleanupThread = 0;

[[noreturn]] void WaitForFatalErrorToEndTheProcess() {
  for (;;) Sleep(INFINITE);
}

}  // namespace

void FatalError(FatalCode code, const wchar_t* message) {
  const DWORD self = GetCurrentThreadId();
  DWORD first = 0;
  if (!fatalThread.compare_exchange_strong(first, self)) {
    // Failing again while its own box is up leaves nothing that could be shown.
    if (first == self) ExitProcess(static_cast<UINT>(kExitFatalError));
    WaitForFatalErrorToEndTheProcess();
  }
  // Fixed buffers: this also reports memory running out.
  wchar_t text[1024];
  wsprintfW(text, L"运行时出错!\n\n(%d) %s", static_cast<int>(code), message);
  MessageBoxW(nullptr, text, L"错误", MB_OK | MB_ICONERROR | MB_TASKMODAL);
  // The cleanup may join threads, and the failing thread cannot join itself.
  if (cleanup && self == cleanupThread) cleanup();
  ExitProcess(static_cast<UINT>(kExitFatalError));
}

void FatalOutOfMemory(std::uint64_t bytes) {
  wchar_t digits[24];
  wchar_t* first = digits + 23;
  *first = L'\0';
  do {
    *--first = static_cast<wchar_t>(L'0' + bytes % 10);
    bytes /= 10;
  } while (bytes != 0);
  wchar_t message[64];
  wsprintfW(message, L"分配 %s 字节内存失败!", first);
  FatalError(FatalCode::OutOfMemory, message);
}

bool FatalErrorRaised() { return fatalThread != 0; }

void SetFatalErrorCleanup(void (*routine)()) {
  cleanup = routine;
  cleanupThread = GetCurrentThreadId();
}

}  // namespace platform
