#pragma once
// Inside the Win32 window layer: the controls a window draws itself (none is a window of its own)
// and what they reach of their window. Shared with the skin kit, whose controls are of this kind.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/picture.h"
#include "platform/ui/window.h"

namespace platform {

class Control;

// A layout's colour as GDI takes it.
inline COLORREF ColourRef(std::uint32_t colour) {
  return colour == kButtonFaceColour ? GetSysColor(COLOR_BTNFACE) : colour;
}

// The window that holds a control.
class ControlHost {
 public:
  virtual HWND Window() const = 0;
  virtual void InvalidateControl(const Control& control) = 0;
  virtual void RaiseControlEvent(const Control& control, ControlEvent event) = 0;

 protected:
  ~ControlHost() = default;
};

// A control drawn into its window's back buffer. Mouse input reaches it while it is visible and
// enabled and the pointer is inside its rectangle.
class Control {
 public:
  Control(const ControlLayout& layout, ControlIndex index, ControlHost& host)
      : layout_(layout),
        index_(index),
        host_(host),
        rect_{layout.left, layout.top, layout.left + layout.width, layout.top + layout.height},
        visible_(layout.visible),
        enabled_(layout.enabled) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const ControlLayout& Layout() const { return layout_; }
  ControlIndex Index() const { return index_; }
  RECT Rect() const { return rect_; }
  virtual void SetRect(const RECT& rect) { rect_ = rect; }
  bool Visible() const { return visible_; }
  bool Enabled() const { return enabled_; }
  virtual void SetVisible(bool visible) { visible_ = visible; }
  virtual void SetEnabled(bool enabled) { enabled_ = enabled; }

  // Draws the control; dc has the surface selected. Pixel writes come before GDI calls, or the
  // control calls GdiFlush between them.
  virtual void Paint(HDC dc, PixelSurface surface) = 0;
  // A window skin is drawn before every other control and takes no mouse input.
  virtual bool IsWindowSkin() const { return false; }
  // Such a control turns presses into a drag of its window when the window drags anywhere.
  virtual bool PassesPresses() const { return false; }
  virtual bool TakesInput() const { return visible_ && enabled_; }
  virtual bool Drawn() const { return visible_; }

  virtual void OnPointerEnter() {}
  virtual void OnPointerLeave() {}
  // True: the control keeps the mouse until the button is released.
  virtual bool OnPress() { return false; }
  virtual void OnRelease(bool inside) { (void)inside; }
  // False when the control has no text.
  virtual bool SetText(const std::wstring& text) {
    (void)text;
    return false;
  }
  // Called before the window goes away; a control that runs a thread stops it here.
  virtual void Stop() {}

 protected:
  ControlHost& Host() const { return host_; }
  void Invalidate() { host_.InvalidateControl(*this); }
  // Draws the picture at the control's top-left corner, clipped to the control.
  void DrawInside(PixelSurface surface, const Picture& picture) const {
    DrawPicture(surface, picture, rect_.left, rect_.top, rect_.left, rect_.top,
                rect_.right - rect_.left, rect_.bottom - rect_.top);
  }

 private:
  const ControlLayout& layout_;
  ControlIndex index_;
  ControlHost& host_;
  RECT rect_;
  bool visible_;
  bool enabled_;
};

// A control that works like a push button: it shows whether the pointer is over it and the button
// held, and raises its clicked event when the button is released inside it while it is enabled.
class PushControl : public Control {
 public:
  using Control::Control;

  void OnPointerEnter() override { SetState(pressed_, true); }
  void OnPointerLeave() override { SetState(pressed_, false); }
  bool OnPress() override {
    SetState(true, true);
    return true;
  }
  void OnRelease(bool inside) override {
    SetState(false, inside);
    if (inside && Enabled()) Host().RaiseControlEvent(*this, ControlEvent::Clicked);
  }
  void SetEnabled(bool enabled) override {
    Control::SetEnabled(enabled);
    pressed_ = over_ = false;
    Invalidate();
  }

 protected:
  bool Pressed() const { return pressed_; }
  bool Over() const { return over_; }

 private:
  void SetState(bool pressed, bool over) {
    if (pressed == pressed_ && over == over_) return;
    pressed_ = pressed;
    over_ = over;
    Invalidate();
  }

  bool pressed_ = false;
  bool over_ = false;
};

// The control for a control layout of any kind, the skin kit's included.
std::unique_ptr<Control> CreateControl(const ControlLayout& layout, ControlIndex index,
                                       ControlHost& host);

}  // namespace platform
