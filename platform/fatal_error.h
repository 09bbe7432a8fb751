#pragma once
// The run time's fatal error: a message box with a code and a message, then the end of the
// process with kExitFatalError. The window layer, the shell services and the allocation handler
// all end this way (Windows only).

#include <cstdint>

namespace platform {

inline constexpr int kExitFatalError = -1;

// Codes that the fatal error shows with its message.
enum class FatalCode : int {
  LayoutData = 1,      // the layouts' resources cannot be read
  StartWindow = 2,     // the start window cannot be loaded
  NotLoaded = 3,       // a window or control named to the layer is not loaded
  SystemFunction = 4,  // a function of a system library cannot be found
  OutOfMemory = 5,     // an allocation failed
};

// Shows the run-time error box (caption "错误") with the code and message, then ends the process
// with kExitFatalError. It allocates nothing, so it also serves a failed allocation, and it may be
// raised on any thread; the first one raised wins.
[[noreturn]] void FatalError(FatalCode code, const wchar_t* message);

// The fatal error of a failed allocation of the given number of bytes.
[[noreturn]] void FatalOutOfMemory(std::uint64_t bytes);

// True from the moment a fatal error is raised, before its box shows: the process ends with
// kExitFatalError, so nothing else may run a handler or end it with another code.
bool FatalErrorRaised();

// Runs after the box is dismissed and before the process ends, when the fatal error was raised
// on the thread that set it. The window layer stops its controls' threads this way.
void SetFatalErrorCleanup(void (*cleanup)());

}  // namespace platform
