#pragma once
// The shell and the system services the install sequence reaches directly (Windows only).

#include <cstdint>
#include <optional>

#include "platform/types.h"

namespace platform {

// Creates every missing folder that path names before its last backslash, one level after the
// other; non-zero on success. The function comes from dbghelp.dll, loaded from the system folder
// on first use; a missing library or function is a fatal error.
std::int32_t MakeSureDirectoryPathExists(const Text& path);

// Starts target through the shell with the verb of mode (1 "edit", 2 "explore", 3 "find",
// 4 "open", 5 "print"; any other: the file's default verb), no owner window. Omitted parameters
// pass a null pointer, an omitted folder the empty text. The result is not looked at.
inline constexpr std::int32_t kShellOpen = 4;
inline constexpr std::int32_t kShowNormal = 1;
void ShellRun(std::int32_t mode, const Text& target,
              const std::optional<Text>& parameters = std::nullopt, const Text& folder = {},
              std::int32_t show = kShowNormal);

// Keeps dispatching events (ProcessEvents) until more than milliseconds ticks have passed on the
// tick count, also across its wrap to 0, and the milliseconds have passed on the performance
// counter too; returns at once for 0 or below. Between batches it sleeps until a message arrives
// or the end is reached.
void DelayWithEvents(std::int32_t milliseconds);

}  // namespace platform
