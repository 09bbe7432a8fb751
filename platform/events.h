#pragma once
// Processing pending window events from inside long work, so other handlers can run.

#include <functional>

namespace platform {

// Dispatches pending events until none is left (a quit request stays queued).
void ProcessEvents();

// Installs what ProcessEvents runs where there is no window system (none by default). Tests use
// it to count calls and to run code inside them. Returns the previous pump.
std::function<void()> SetEventPump(std::function<void()> pump);

}  // namespace platform
