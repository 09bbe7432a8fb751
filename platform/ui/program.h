#pragma once
// The program's run in the window layer: its start, the message loop and its exit. Everything
// here runs on the window thread; a fatal error ends the run in its own way
// (platform/fatal_error.h).

#include <span>

#include "platform/ui/window.h"

namespace platform {

// Sets up the layer on the calling thread: DLL search restricted to the system folder, OLE, the
// current folder set to the executable's folder, the skin kit started, and every picture of the
// given layouts read from the executable's resources (a fatal error when one cannot be read).
void RuntimeInit(std::span<const WindowLayout* const> layouts);

// From now on destroying the last loaded window ends the loop. Returns at once when no window
// is loaded, otherwise when none is left.
void RunMessageLoop();

// Stops delivering events, destroys every loaded window, stops the skin kit, releases OLE and
// ends the process with code (after the run time's own exit routines).
[[noreturn]] void ExitProgram(int code);

}  // namespace platform
