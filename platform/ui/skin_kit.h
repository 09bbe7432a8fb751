#pragma once
// The skin kit: the skinned label, button and window skin that a window layout can hold. The
// window layer creates them and routes input to them; the kit draws them.

#include <memory>
#include <string>

#include "platform/ui/control.h"

namespace platform::skin_kit {

// Started by RuntimeInit and stopped by ExitProgram, like any library the program links.
void Start();
void Stop();

// A control for a kit kind (LabelEx, ButtonEx, WindowEx); null for any other kind.
std::unique_ptr<Control> CreateControl(const ControlLayout& layout, ControlIndex index,
                                       ControlHost& host);

// A window skin draws the whole window, so its window has no system frame.
bool ReplacesFrame(const ControlLayout& layout);

// Draws text as a LabelEx shows it in rect: the kit's font of that face, the label's colour,
// left-aligned and centred vertically, on the pixels already there.
void DrawLabelText(HDC dc, const RECT& rect, const wchar_t* face, const std::wstring& text);

}  // namespace platform::skin_kit
