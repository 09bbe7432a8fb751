#pragma once
// The installer's exit codes, all in one place.

#include "platform/fatal_error.h"

namespace installer {

inline constexpr int kExitSuccess = 0;
// An install that did not complete must not end like one that did.
inline constexpr int kExitInstallFailed = 1;
// A fatal run-time error (the fatal error ends the process itself).
inline constexpr int kExitFatalError = platform::kExitFatalError;

}  // namespace installer
