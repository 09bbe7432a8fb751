#pragma once
// The program's start routine and the handlers that the layouts bind to window events. All of
// them run on the window thread.

#include <cstdint>

namespace installer {

// Starts the window layer, loads InstallerWindow and runs the message loop; always 0.
std::int32_t ProgramStart();

void OnInstallerWindowCreated();
void OnInstallerWindowMoved();
void OnBannerMouseDown(std::int32_t, std::int32_t, std::int32_t);
void OnInstallButtonClicked();

void OnCaptionStripCreated();
void OnCloseButtonEvent();

}  // namespace installer
