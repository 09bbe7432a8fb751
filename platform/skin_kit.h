#pragma once
// The skin kit: the skinned label, button and window skin that a window layout can hold. The
// window layer creates them and routes input to them; the kit draws them.

#include <memory>

#include "platform/window_win32.h"

namespace platform::skin_kit {

// Started by RuntimeInit and stopped by ExitProgram, like any library the program links.
void Start();
void Stop();

// A control for a kit kind (LabelEx, ButtonEx, WindowEx); null for any other kind.
std::unique_ptr<Control> CreateControl(const ControlLayout& layout, ControlIndex index,
                                       ControlHost& host);

// A window skin draws the whole window, so its window has no system frame.
bool ReplacesFrame(const ControlLayout& layout);

}  // namespace platform::skin_kit
