#pragma once
// The installer's two windows as the window layer builds them, and their controls' places in
// the layouts.

#include "platform/ui/window.h"

namespace installer {

// The start window: borderless, centred, the banner and the install button on a background
// picture; any point but the button drags it.
extern const platform::WindowLayout InstallerWindow;
inline constexpr platform::ControlIndex kBanner = 1;         // 图片框1
inline constexpr platform::ControlIndex kInstallButton = 2;  // 图形按钮1

// The caption strip, owned by InstallerWindow and kept on its top edge.
extern const platform::WindowLayout CaptionStrip;
inline constexpr platform::ControlIndex kVersionLabel = 1;  // 标签EX1
inline constexpr platform::ControlIndex kCloseButton = 2;   // 按钮EX1
inline constexpr platform::ControlIndex kWindowSkin = 3;    // 窗口EX1

}  // namespace installer
