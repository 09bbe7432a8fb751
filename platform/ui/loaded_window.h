#pragma once
// Inside the window layer: a window loaded from its layout, which draws its controls into a back
// buffer and routes the mouse to them, and the record of the loaded windows, one per layout.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/back_buffer.h"
#include "platform/ui/control.h"

namespace platform {

class LoadedWindow final : public ControlHost, public std::enable_shared_from_this<LoadedWindow> {
 public:
  explicit LoadedWindow(const WindowLayout& layout) : layout_(layout) {}

  const WindowLayout& Layout() const { return layout_; }
  HWND Window() const override { return window_; }
  bool Alive() const { return window_ != nullptr; }

  // Creates the window hidden, then its controls; no event is raised meanwhile.
  bool Create(HWND owner);
  // Created, position changed and size changed, each while the window still exists; then the
  // show that the layout asks for.
  void RaiseLoadEvents();

  // Null when the window has no control at that index.
  Control* ControlAt(ControlIndex index);
  void InvalidateControl(const Control& control) override;
  void RaiseControlEvent(const Control& control, ControlEvent event) override;
  void StopControls();

  // Every message of the window comes here from the window procedure.
  LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  // Calls the handler bound to the event of the source, if any, with the three arguments of a
  // mouse event.
  void Raise(ControlIndex source, AnyEvent event, std::int32_t a = 0, std::int32_t b = 0,
             std::int32_t c = 0);
  void OnPaint();
  void OnWindowPositionChanged(const WINDOWPOS& position);
  void OnActivate(bool active);
  void KeepOwnedWindowsAbove();
  void OnMouseMove(POINT point);
  void OnMouseLeave();
  void OnLeftButtonDown(WPARAM keys, POINT point);
  void OnLeftButtonUp(POINT point);
  void OnCaptureChanged(HWND capturing);
  bool OnKeyDown(WPARAM key);
  void OnNcDestroy();
  Control* ControlUnder(POINT point);
  void SetHot(Control* control);

  const WindowLayout& layout_;
  HWND window_ = nullptr;
  std::vector<std::unique_ptr<Control>> controls_;
  bool loading_ = true;
  RECT lastRect_{};
  BackBuffer buffer_;
  Control* hot_ = nullptr;
  Control* pressed_ = nullptr;
  bool trackingLeave_ = false;
};

// The window loaded from the layout; null when it is not loaded.
std::shared_ptr<LoadedWindow> FindLoaded(const WindowLayout& layout);
// Loads the window from the layout, owned by owner when it is not null; a window already loaded
// is restored and activated instead. False when the window cannot be created.
bool LoadLayout(const WindowLayout& layout, HWND owner);
bool AnyWindowLoaded();

// From now on, the end of the last loaded window ends the message loop.
void EndLoopWithLastWindow();
// From now on no handler runs and no window's end ends the message loop; the same holds once a
// fatal error is raised.
void StopEvents();
void StopAllControls();
void DestroyAllWindows();

}  // namespace platform
