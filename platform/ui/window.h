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

enum class Border : int {
  None = 0,
  Fixed = 2,  // title bar, system menu, no sizing frame
};
enum class StartPosition : int {
  FromLayout = 0,  // the layout's left and top
  Centred = 1,     // on the primary screen
};
enum class BackPictureMode : int {
  TopLeft = 0,
  Tiled = 1,
};

// Window properties that a layout can set; the defaults are the window layer's own.
struct WindowProperties {
  Border border = Border::Fixed;
  const wchar_t* caption = L"";
  StartPosition startPosition = StartPosition::Centred;
  std::uint32_t backColour = kButtonFaceColour;
  PictureId backPicture = 0;
  BackPictureMode backPictureMode = BackPictureMode::TopLeft;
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

// A control is named by its 1-based place in its layout's controls; 0 is the window itself.
using ControlIndex = int;
inline constexpr ControlIndex kWindowItself = 0;

// The events of a window and those of a control are two kinds, each numbered on its own
// (Created and Clicked are both 0). A left-button press, on the window or on a control, raises
// its LeftButtonDown with the mouse keys and the press's client x and y.
enum class WindowEvent : int {
  LeftButtonDown = -1,
  Created = 0,
  PositionChanged = 3,
  SizeChanged = 4,
};
enum class ControlEvent : int {
  LeftButtonDown = -1,
  Clicked = 0,  // a picture button or a kit button
};

using EventHandler = void (*)();
using MouseEventHandler = void (*)(std::int32_t, std::int32_t, std::int32_t);
using AnyEventHandler = std::variant<EventHandler, MouseEventHandler>;
using AnyEvent = std::variant<WindowEvent, ControlEvent>;

// A handler bound to an event of the window itself or of one of its controls.
struct EventBinding {
  constexpr EventBinding(WindowEvent windowEvent, AnyEventHandler eventHandler)
      : source(kWindowItself), event(windowEvent), handler(eventHandler) {}
  constexpr EventBinding(ControlIndex control, ControlEvent controlEvent,
                         AnyEventHandler eventHandler)
      : source(control), event(controlEvent), handler(eventHandler) {}

  ControlIndex source;
  AnyEvent event;
  AnyEventHandler handler;
};

struct WindowLayout {
  const wchar_t* name;
  int left, top, width, height;  // left and top are used only with StartPosition::FromLayout
  bool visible;                  // shown at the end of loading
  WindowProperties properties;
  std::span<const ControlLayout> controls;
  std::span<const EventBinding> events;
};

// The properties that ReadUnitProperty and WriteUnitProperty reach, of a window or a control.
enum class Property : int {
  Left = 0,  // of the rectangle, in screen coordinates for a window
  Top = 1,
  Visible = 5,
  Disabled = 6,
  LabelText = 8,  // a LabelEx's text
};

// Loads the start window, unowned and not modal; a fatal error when it cannot be loaded.
void LoadStartupWindow(const WindowLayout& window);

// Loads the window as a pop-up owned by owner (nullptr: unowned). Only non-modal loading is
// supported: modal true loads nothing and gives false, as does an owner that is not loaded or a
// window that cannot be created. A window already loaded is restored and activated.
bool LoadWindow(const WindowLayout& window, const WindowLayout* owner, bool modal);

bool IsWindowLoaded(const WindowLayout& window);

// Left, Top, Visible or Disabled; 0 for any other. Every operation below ends in the fatal error
// when the window or control is not loaded.
std::int32_t ReadUnitProperty(const WindowLayout& window, ControlIndex control, Property property);
// Visible (a window's show also activates it) or Disabled; any other is ignored.
void WriteUnitProperty(const WindowLayout& window, ControlIndex control, Property property,
                       std::int32_t value);
// LabelText on a LabelEx, in the ANSI code page; any other is ignored.
void WriteUnitProperty(const WindowLayout& window, ControlIndex control, Property property,
                       const Text& value);

// Replaces each given value of the window's or control's rectangle (screen coordinates for a
// window) and moves it, repainting, only when the rectangle changed.
void MoveWindowUnit(const WindowLayout& window, ControlIndex control,
                    std::optional<std::int32_t> left, std::optional<std::int32_t> top,
                    std::optional<std::int32_t> width = std::nullopt,
                    std::optional<std::int32_t> height = std::nullopt);

// SendMessageA to the window; controls are drawn by their window, which receives the message.
std::int32_t SendWindowMessage(const WindowLayout& window, ControlIndex control,
                               std::uint32_t message, std::int32_t wParam, std::int32_t lParam);

}  // namespace platform
