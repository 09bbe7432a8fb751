/*
 * ProcessEvents runs the pump installed by SetEventPump when one is set, and otherwise the
 * backend's default dispatch. The pump is kept in one function-local static.
 */
#include "platform/events.h"

#include <utility>

namespace platform {

void DefaultProcessEvents();  // the backend's own dispatch

namespace {
std::function<void()>& Pump() {
  static std::function<void()> pump;
  return pump;
}
}  // namespace

void ProcessEvents() {
  if (auto& pump = Pump()) {
    pump();
    return;
  }
  DefaultProcessEvents();
}

std::function<void()> SetEventPump(std::function<void()> pump) {
  return std::exchange(Pump(), std::move(pump));
}

}  // namespace platform
