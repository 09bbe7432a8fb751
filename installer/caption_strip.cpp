// CaptionStrip: its layout and the handlers of its events.

#include "installer/exit_codes.h"
#include "installer/handlers.h"
#include "installer/layouts.h"
#include "installer/resource_ids.h"
#include "platform/ui/program.h"

namespace installer {

namespace {

using namespace platform;

constexpr char kVersionText[] = "v1.0.2.27";

// The kit draws these; their visible flags are about windows of their own, which they never get.
constexpr ControlLayout kControls[] = {
    {L"标签EX1", 7, 6, 256, 16, false, true, LabelEx{.text = L"v1.0.2.27", .font = L"微软雅黑"}},
    {L"按钮EX1", 471, 3, 26, 20, false, true,
     ButtonEx{.caption = L"按钮",
              .skin = L"默认皮肤按钮",
              .normal = IDR_CLOSE_NORMAL,
              .hover = IDR_CLOSE_HOVER,
              .pressed = IDR_CLOSE_PRESSED,
              .wide = IDR_CLOSE_WIDE,
              .font = L"宋体"}},
    {L"窗口EX1", 0, 0, 48, 48, false, true,
     WindowEx{.caption = L"窗口", .skin = L"默认窗口皮肤", .background = IDR_STRIP_BACKGROUND}},
};

constexpr EventBinding kEvents[] = {
    {WindowEvent::Created, OnCaptionStripCreated},
    {kCloseButton, ControlEvent::Clicked, OnCloseButtonEvent},
};

}  // namespace

// Every window property keeps the window layer's default.
extern const WindowLayout CaptionStrip{
    .name = L"CaptionStrip",
    .left = 0,
    .top = 0,
    .width = 500,
    .height = 27,
    .visible = false,
    .properties = {},
    .controls = kControls,
    .events = kEvents,
};

void OnCaptionStripCreated() {
  WriteUnitProperty(CaptionStrip, kVersionLabel, Property::LabelText, Text(kVersionText));
  WriteUnitProperty(InstallerWindow, kWindowItself, Property::Visible, true);
  WriteUnitProperty(CaptionStrip, kWindowItself, Property::Visible, true);
}

void OnCloseButtonEvent() { ExitProgram(kExitSuccess); }

}  // namespace installer
