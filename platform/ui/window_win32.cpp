// The window layer's operations on windows and their controls, named by layout and index.

#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/fatal_error.h"
#include "platform/ui/loaded_window.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

constexpr wchar_t kNotLoaded[] = L"指定窗口或窗口组件不存在或尚未载入";

// The returned shared pointer holds the loaded window for as long as the caller keeps it.
std::shared_ptr<LoadedWindow> FindOrFail(const WindowLayout& layout) {
  auto loaded = FindLoaded(layout);
  if (!loaded) FatalError(FatalCode::NotLoaded, kNotLoaded);
  return loaded;
}

Control& ControlOrFail(LoadedWindow& loaded, ControlIndex index) {
  Control* control = loaded.ControlAt(index);
  if (!control) FatalError(FatalCode::NotLoaded, kNotLoaded);
  return *control;
}

}  // namespace

void LoadStartupWindow(const WindowLayout& window) {
  if (!LoadLayout(window, nullptr)) FatalError(FatalCode::StartWindow, L"载入启动窗口失败");
}

bool LoadWindow(const WindowLayout& window, const WindowLayout* owner, bool modal) {
  // Modal loading is refused outright, before any owner lookup.
  if (modal) return false;
  HWND ownerWindow = nullptr;
  if (owner) {
    auto loadedOwner = FindLoaded(*owner);
    // An owner that is named but not loaded makes the call fail instead of loading the window
    // unowned.
    if (!loadedOwner) return false;
    ownerWindow = loadedOwner->Window();
  }
  return LoadLayout(window, ownerWindow);
}

bool IsWindowLoaded(const WindowLayout& window) { return FindLoaded(window) != nullptr; }

std::int32_t ReadUnitProperty(const WindowLayout& window, ControlIndex control, Property property) {
  auto loaded = FindOrFail(window);
  RECT rect;
  bool visible, disabled;
  if (control == kWindowItself) {
    // For the window itself, the rectangle comes from GetWindowRect, so Left and Top are screen
    // coordinates.
    GetWindowRect(loaded->Window(), &rect);
    visible = IsWindowVisible(loaded->Window()) != 0;
    disabled = IsWindowEnabled(loaded->Window()) == 0;
  } else {
    Control& target = ControlOrFail(*loaded, control);
    rect = target.Rect();
    visible = target.Visible();
    disabled = !target.Enabled();
  }
  switch (property) {
    case Property::Left:
      return rect.left;
    case Property::Top:
      return rect.top;
    case Property::Visible:
      // Visible and Disabled come back as 1 or 0.
      return visible;
    case Property::Disabled:
      return disabled;
    default:
      return 0;
  }
}

void WriteUnitProperty(const WindowLayout& window, ControlIndex control, Property property,
                       std::int32_t value) {
  auto loaded = FindOrFail(window);
  if (control == kWindowItself) {
    // Any nonzero value shows the window, and any nonzero Disabled value disables it. Other
    // properties are ignored here.
    if (property == Property::Visible) ShowWindow(loaded->Window(), value ? SW_SHOW : SW_HIDE);
    if (property == Property::Disabled) EnableWindow(loaded->Window(), !value);
    return;
  }
  Control& target = ControlOrFail(*loaded, control);
  // A control is invalidated only when its state actually changes, so writing the current value
  // again costs no repaint.
  if (property == Property::Visible && target.Visible() != (value != 0)) {
    target.SetVisible(value != 0);
    loaded->InvalidateControl(target);
  } else if (property == Property::Disabled && target.Enabled() != (value == 0)) {
    target.SetEnabled(value == 0);
    loaded->InvalidateControl(target);
    UpdateWindow(loaded->Window());  // the disabled look shows before any event is processed
  }
}

void WriteUnitProperty(const WindowLayout& window, ControlIndex control, Property property,
                       const Text& value) {
  auto loaded = FindOrFail(window);
  if (control == kWindowItself || property != Property::LabelText) return;
  Control& target = ControlOrFail(*loaded, control);
  // Conversion happens in two passes: the first measures the wide length, and the second fills the
  // string. An empty input, or one that fails to convert, leaves units at 0 and sets empty text.
  // Because the length is given explicitly, no terminator ends up inside the string.
  const int units =
      MultiByteToWideChar(CP_ACP, 0, value.data(), static_cast<int>(value.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(std::max(units, 0)), L'\0');
  if (units > 0) {
    MultiByteToWideChar(CP_ACP, 0, value.data(), static_cast<int>(value.size()), text.data(),
                        units);
  }
  target.SetText(text);
}

void MoveWindowUnit(const WindowLayout& window, ControlIndex control,
                    std::optional<std::int32_t> left, std::optional<std::int32_t> top,
                    std::optional<std::int32_t> width, std::optional<std::int32_t> height) {
  auto loaded = FindOrFail(window);
  Control* target = control == kWindowItself ? nullptr : &ControlOrFail(*loaded, control);
  RECT current;
  if (target) {
    current = target->Rect();
  } else {
    GetWindowRect(loaded->Window(), &current);
  }
  // Each value that is not given keeps the current one. For example, a current rectangle {10, 20,
  // 110, 70} with only left 30 gives {30, 20, 130, 70}.
  const int newLeft = left.value_or(current.left), newTop = top.value_or(current.top);
  const int newWidth = width.value_or(current.right - current.left);
  const int newHeight = height.value_or(current.bottom - current.top);
  const RECT wanted{newLeft, newTop, newLeft + newWidth, newTop + newHeight};
  if (EqualRect(&wanted, &current)) return;
  if (target) {
    // Invalidating before and after the move repaints both the area the control leaves and the
    // area it enters.
    loaded->InvalidateControl(*target);
    target->SetRect(wanted);
    loaded->InvalidateControl(*target);
  } else {
    // The last argument asks the window to repaint after the move.
    MoveWindow(loaded->Window(), newLeft, newTop, newWidth, newHeight, TRUE);
  }
}

std::int32_t SendWindowMessage(const WindowLayout& window, ControlIndex control,
                               std::uint32_t message, std::int32_t wParam, std::int32_t lParam) {
  auto loaded = FindOrFail(window);
  // A control index is only checked to exist, and the fatal error is raised if it does not. The
  // message itself always goes to the window.
  if (control != kWindowItself) ControlOrFail(*loaded, control);
  // wParam and lParam are converted from signed 32-bit values, so -1 becomes all bits set. The
  // result is cut back to 32 bits.
  return static_cast<std::int32_t>(SendMessageA(
      loaded->Window(), message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam)));
}

}  // namespace platform
