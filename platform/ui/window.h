#pragma once
// The window layer: windows and their controls built from compiled-in layouts, the events they
// raise to the program's handlers and their properties. The layer's start, message loop and exit
// are in program.h. Everything here runs on the window thread.

#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include "platform/types.h"

namespace platform {

// A picture that the executable carries as an RCDATA resource (PNG, or GIF for an animated
// picture box); 0 is no picture.
using PictureId = int;

// Colours are 0x00BBGGRR; this one stands for the system's button-face colour.
inline constexpr std::uint32_t kButtonFaceColour = 0x80000000;

// Window properties that a layout can set; the defaults are the window layer's own.
struct WindowProperties {
  int border = 2;  // 0 none, 2 fixed (title bar, system menu, no sizing frame)
  const wchar_t* caption = L"";
  int startPosition = 1;  // 0 the layout's left and top, 1 centred on the primary screen
  std::uint32_t backColour = kButtonFaceColour;
  PictureId backPicture = 0;
  int backPictureMode = 0;  // 0 at the top-left corner, 1 tiled
  bool showInTaskbar = true;
  // A left-button press on the window, or on a control that passes presses through, drags it.
  bool dragAnywhere = false;
  bool escCloses = true;
  bool minButton = true;
  bool maxButton = false;
  bool controlBox = true;
  bool movable = true;  // off: presses never drag the window
  bool alwaysOnTop = false;
  PictureId icon = 0;                    // 0: the executable's icon group DEFAULT_ICON
  const wchar_t* windowClassName = L"";  // empty: the window layer's own class
};

// Control kinds and their settings. The Ex kinds belong to the skin kit.
struct PictureBox {
  std::uint32_t backColour = kButtonFaceColour;
  PictureId picture = 0;  // drawn at its natural size at the top-left corner
  bool animate = true;    // an animated picture plays on a thread of its own
};
struct PictureButton {
  PictureId normal = 0, hover = 0, pressed = 0, disabled = 0;
};
struct LabelEx {
  const wchar_t* text = L"";
  const wchar_t* font = L"";
};
struct ButtonEx {
  const wchar_t* caption = L"";
  const wchar_t* skin = L"";
  PictureId normal = 0, hover = 0, pressed = 0, wide = 0;
  const wchar_t* font = L"";
};
struct WindowEx {
  const wchar_t* caption = L"";
  const wchar_t* skin = L"";
  PictureId background = 0;
};
using ControlSettings = std::variant<PictureBox, PictureButton, LabelEx, ButtonEx, WindowEx>;

struct ControlLayout {
  const wchar_t* name;
  int left, top, width, height;
  bool visible;
  bool enabled;
  ControlSettings settings;
};

// Event numbers. A window raises created, position changed and size changed; a picture button
// and a kit button raise clicked (0); every kind can raise left button pressed, whose handler
// takes the mouse keys and the press's client x and y.
inline constexpr int kEventCreated = 0;
inline constexpr int kEventClicked = 0;
inline constexpr int kEventPositionChanged = 3;
inline constexpr int kEventSizeChanged = 4;
inline constexpr int kEventLeftButtonDown = -1;

using EventHandler = void (*)();
using MouseEventHandler = void (*)(std::int32_t, std::int32_t, std::int32_t);

// A control is named by its 1-based place in its layout's controls; 0 is the window itself.
using ControlIndex = int;
inline constexpr ControlIndex kWindowItself = 0;

struct EventBinding {
  ControlIndex source;
  int event;
  std::variant<EventHandler, MouseEventHandler> handler;
};

struct WindowLayout {
  const wchar_t* name;
  int left, top, width, height;  // left and top are used only when startPosition is 0
  bool visible;                  // shown at the end of loading
  WindowProperties properties;
  std::span<const ControlLayout> controls;
  std::span<const EventBinding> events;
};

// Property numbers of ReadUnitProperty / WriteUnitProperty.
inline constexpr int kPropertyLeft = 0;  // window rectangle, screen coordinates for a window
inline constexpr int kPropertyTop = 1;
inline constexpr int kPropertyVisible = 5;
inline constexpr int kPropertyDisabled = 6;
inline constexpr int kPropertyLabelText = 8;  // a LabelEx's text

// Loads the start window, unowned and not modal; a fatal error when it cannot be loaded.
void LoadStartupWindow(const WindowLayout& window);

// Loads the window as a pop-up owned by owner (nullptr: unowned). Only non-modal loading is
// supported: modal true loads nothing and gives false, as does an owner that is not loaded or a
// window that cannot be created. A window already loaded is restored and activated.
bool LoadWindow(const WindowLayout& window, const WindowLayout* owner, bool modal);

bool IsWindowLoaded(const WindowLayout& window);

// Properties: 0 left, 1 top, 5 visible, 6 disabled. A unit that is not loaded is a fatal error.
std::int32_t ReadUnitProperty(const WindowLayout& window, ControlIndex control, int number);
// 5 visible (a window's show also activates it), 6 disabled.
void WriteUnitProperty(const WindowLayout& window, ControlIndex control, int number,
                       std::int32_t value);
// 8 on a LabelEx: its text, in the ANSI code page.
void WriteUnitProperty(const WindowLayout& window, ControlIndex control, int number,
                       const Text& value);

// Replaces each given value of the unit's rectangle (screen coordinates for a window) and moves
// it, repainting, only when the rectangle changed.
void MoveWindowUnit(const WindowLayout& window, ControlIndex control,
                    std::optional<std::int32_t> left, std::optional<std::int32_t> top,
                    std::optional<std::int32_t> width = std::nullopt,
                    std::optional<std::int32_t> height = std::nullopt);

// SendMessageA to the window; controls are drawn by their window, which receives the message.
std::int32_t SendWindowMessage(const WindowLayout& window, ControlIndex control,
                               std::uint32_t message, std::int32_t wParam, std::int32_t lParam);

}  // namespace platform
