// InstallerWindow: its layout and the handlers of its events.

#include "installer/handlers.h"
#include "installer/layouts.h"
#include "installer/resource_ids.h"

namespace installer {

namespace {

using namespace platform;

constexpr ControlLayout kControls[] = {
    {L"图片框1", 0, 0, 500, 240, true, true,
     PictureBox{.backColour = kButtonFaceColour, .picture = IDR_BANNER, .animate = true}},
    {L"图形按钮1", 150, 255, 200, 30, true, true,
     PictureButton{.normal = IDR_BUTTON_NORMAL,
                   .hover = IDR_BUTTON_HOVER,
                   .pressed = IDR_BUTTON_PRESSED,
                   .disabled = IDR_BUTTON_DISABLED}},
};

constexpr EventBinding kEvents[] = {
    {WindowEvent::Created, OnInstallerWindowCreated},
    {WindowEvent::PositionChanged, OnInstallerWindowMoved},
    {kInstallButton, ControlEvent::Clicked, OnInstallButtonClicked},
    {kBanner, ControlEvent::LeftButtonDown, OnBannerMouseDown},
};

}  // namespace

extern const WindowLayout InstallerWindow{
    .name = L"InstallerWindow",
    .left = 50,
    .top = 50,
    .width = 500,
    .height = 300,
    .visible = false,
    .properties = {.border = Border::None,
                   .caption = L"",
                   .startPosition = StartPosition::Centred,
                   .backColour = 0x00FFFFFF,
                   .backPicture = IDR_BACKGROUND,
                   .backPictureMode = BackPictureMode::Tiled,
                   .showInTaskbar = true,
                   .dragAnywhere = true,
                   .escCloses = false,
                   .minButton = true,
                   .maxButton = false,
                   .controlBox = true,
                   .movable = true,
                   .alwaysOnTop = false},
    .controls = kControls,
    .events = kEvents,
};

namespace {
bool stripLoaded = false;
}  // namespace

void OnInstallerWindowCreated() { stripLoaded = LoadWindow(CaptionStrip, &InstallerWindow, false); }

// A strip closed alone (Esc) leaves the main window working, and the strip is then not followed.
// A strip that never loaded leaves a main window that nobody sees or can end: the move then ends
// the program with the window layer's fatal error for a window that is not loaded. Loading the
// main window raises this event right after its created event, so that happens at start.
void OnInstallerWindowMoved() {
  if (stripLoaded && !IsWindowLoaded(CaptionStrip)) return;
  const std::int32_t left = ReadUnitProperty(InstallerWindow, kWindowItself, Property::Left);
  const std::int32_t top = ReadUnitProperty(InstallerWindow, kWindowItself, Property::Top);
  MoveWindowUnit(CaptionStrip, kWindowItself, left, top);
}

// Never reached while the window drags anywhere: the window layer turns the press into the
// same drag itself.
void OnBannerMouseDown(std::int32_t, std::int32_t, std::int32_t) {
  constexpr std::uint32_t kNonClientLeftButtonDown = 161;
  constexpr std::int32_t kCaptionHit = 2;
  SendWindowMessage(InstallerWindow, kWindowItself, kNonClientLeftButtonDown, kCaptionHit, 0);
}

}  // namespace installer
