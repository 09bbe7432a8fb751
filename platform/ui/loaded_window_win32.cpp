// A loaded window: its class and procedure, its creation and load events, its painting and the
// mouse input it routes to its controls; and the record of the loaded windows.

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "platform/fatal_error.h"
#include "platform/ui/layout_pictures.h"
#include "platform/ui/loaded_window.h"
#include "platform/ui/skin_kit.h"

namespace platform {

namespace {

constexpr wchar_t kWindowClass[] = L"QuenloWindow";
constexpr wchar_t kDefaultIcon[] = L"DEFAULT_ICON";
// Posted on activation, so restacking runs after the WM_ACTIVATE handling has returned.
constexpr UINT kRaiseOwnedWindows = WM_APP + 1;

// Keyed by layout address, one window per layout; the shared_ptr keeps each LoadedWindow alive
// until OnNcDestroy erases it.
struct LoadedWindows {
  std::map<const WindowLayout*, std::shared_ptr<LoadedWindow>> windows;
  bool loopEndsWithLastWindow = false;
  bool eventsStopped = false;
};

LoadedWindows& Loaded() {
  static LoadedWindows loaded;
  return loaded;
}

// After the exit or a fatal error (which may come from a picture box's thread) no handler runs,
// the close button's included.
bool EventsStopped() { return Loaded().eventsStopped || FatalErrorRaised(); }

// Coordinates are signed 16-bit halves; casting through short keeps negative ones, which come
// under capture left of or above the window.
POINT PointOf(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    // The last argument given to CreateWindowExW arrives here and is stored on the window for
    // every later message.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* loaded = reinterpret_cast<LoadedWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!loaded) return DefWindowProcW(window, message, wParam, lParam);
  // A handler may destroy the window; the record outlives this message.
  const std::shared_ptr<LoadedWindow> keep = loaded->shared_from_this();
  // keep holds the record alive even when OnNcDestroy erases it from the map during this call.
  return loaded->Handle(window, message, wParam, lParam);
}

// One class per name, all with this layer's window procedure.
bool EnsureWindowClass(const wchar_t* name) {
  static std::vector<std::wstring> registered;
  if (std::find(registered.begin(), registered.end(), name) != registered.end()) return true;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hIcon = LoadIconW(windowClass.hInstance, kDefaultIcon);
  windowClass.hIconSm = static_cast<HICON>(LoadImageW(windowClass.hInstance, kDefaultIcon,
                                                      IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                      GetSystemMetrics(SM_CYSMICON), 0));
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.lpszClassName = name;
  if (!RegisterClassExW(&windowClass)) return false;
  registered.emplace_back(name);
  return true;
}

}  // namespace

bool LoadedWindow::Create(HWND owner) {
  const WindowProperties& properties = layout_.properties;
  // A frame-replacing skin control makes the window a popup whatever its border property says.
  const bool skinned =
      std::any_of(layout_.controls.begin(), layout_.controls.end(),
                  [](const ControlLayout& c) { return skin_kit::ReplacesFrame(c); });
  DWORD style = 0;
  if (properties.border == Border::None || skinned) {
    style |= WS_POPUP;
  } else {
    style |= WS_CAPTION;
  }
  if (properties.controlBox) style |= WS_SYSMENU;
  if (properties.minButton) style |= WS_MINIMIZEBOX;
  if (properties.maxButton) style |= WS_MAXIMIZEBOX;
  DWORD exStyle = 0;
  // Owned windows never get WS_EX_APPWINDOW, even when showInTaskbar is set.
  if (properties.showInTaskbar && !owner) exStyle |= WS_EX_APPWINDOW;
  if (properties.alwaysOnTop) exStyle |= WS_EX_TOPMOST;

  int left = layout_.left, top = layout_.top;
  if (properties.startPosition == StartPosition::Centred) {
    // Centred ignores the layout's left and top; a 400-wide layout on a 1920-wide screen starts at
    // x 760.
    left = (GetSystemMetrics(SM_CXSCREEN) - layout_.width) / 2;
    top = (GetSystemMetrics(SM_CYSCREEN) - layout_.height) / 2;
  }
  const wchar_t* className =
      *properties.windowClassName ? properties.windowClassName : kWindowClass;
  if (!EnsureWindowClass(className)) return false;
  // Messages sent during creation already reach Handle, but Raise drops any event while loading_
  // is set.
  window_ = CreateWindowExW(exStyle, className, properties.caption, style, left, top, layout_.width,
                            layout_.height, owner, nullptr, GetModuleHandleW(nullptr), this);
  if (!window_) return false;
  if (properties.icon != 0) {
    if (HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(properties.icon))) {
      SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    }
  }
  // Indexes follow layout order from 1 and are given before sorting, which leaves them unchanged.
  int index = 1;
  for (const ControlLayout& control : layout_.controls) {
    controls_.push_back(CreateControl(control, index++, *this));
  }
  // The skin goes under every other control.
  std::stable_sort(controls_.begin(), controls_.end(), [](const auto& a, const auto& b) {
    // Stable: the rest keep layout order, so later controls paint over earlier ones and, through
    // ControlUnder's reverse walk, get the mouse first.
    return a->IsWindowSkin() && !b->IsWindowSkin();
  });
  return true;
}

void LoadedWindow::RaiseLoadEvents() {
  GetWindowRect(window_, &lastRect_);
  loading_ = false;
  for (WindowEvent event :
       {WindowEvent::Created, WindowEvent::PositionChanged, WindowEvent::SizeChanged}) {
    // A handler may destroy the window; the remaining events and the show are then skipped.
    if (!Alive()) return;
    Raise(kWindowItself, event);
  }
  if (Alive() && layout_.visible) ShowWindow(window_, SW_SHOW);
}

Control* LoadedWindow::ControlAt(ControlIndex index) {
  // Controls are kept in drawing order, so they are looked up by their index.
  for (auto& control : controls_) {
    if (control->Index() == index) return control.get();
  }
  return nullptr;
}

void LoadedWindow::InvalidateControl(const Control& control) {
  // A skin can draw anywhere, so its change invalidates from the origin out to 0x7FFF both ways;
  // FALSE skips erasing.
  const RECT rect = control.IsWindowSkin() ? RECT{0, 0, 0x7FFF, 0x7FFF} : control.Rect();
  if (window_) InvalidateRect(window_, &rect, FALSE);
}

void LoadedWindow::RaiseControlEvent(const Control& control, ControlEvent event) {
  Raise(control.Index(), event);
}

void LoadedWindow::StopControls() {
  for (auto& control : controls_) control->Stop();
}

void LoadedWindow::Raise(ControlIndex source, AnyEvent event, std::int32_t a, std::int32_t b,
                         std::int32_t c) {
  if (loading_ || EventsStopped()) return;
  // Only the first binding matching source and event runs; later duplicates never do.
  for (const EventBinding& binding : layout_.events) {
    if (binding.source != source || binding.event != event) continue;
    if (auto* plain = std::get_if<EventHandler>(&binding.handler)) {
      (*plain)();
    } else {
      std::get<MouseEventHandler>(binding.handler)(a, b, c);
    }
    return;
  }
}

void LoadedWindow::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  RECT client;
  GetClientRect(window_, &client);
  // Fit reuses the buffer while the client size holds; a zero-sized client, such as a minimised
  // window's, makes it fail and nothing is copied.
  if (buffer_.Fit(client.right, client.bottom)) {
    const PixelSurface surface = buffer_.Surface();
    FillSurface(surface, 0, 0, surface.width, surface.height,
                OpaquePixel(ColourRef(layout_.properties.backColour)));
    if (const Picture* back = LayoutPicture(layout_.properties.backPicture)) {
      const bool tiled = layout_.properties.backPictureMode == BackPictureMode::Tiled;
      // Tiled steps by the picture's size; otherwise the step is the whole surface, so the picture
      // is drawn once at the top-left.
      const int stepX = tiled ? back->width : surface.width;
      const int stepY = tiled ? back->height : surface.height;
      // A picture with zero width or height fails the step test and is not drawn, instead of
      // looping forever.
      for (int y = 0; y < surface.height && stepY > 0; y += stepY) {
        for (int x = 0; x < surface.width && stepX > 0; x += stepX) {
          DrawPicture(surface, *back, x, y, 0, 0, surface.width, surface.height);
        }
      }
    }
    for (auto& control : controls_) {
      if (!control->Drawn()) continue;
      // Flushing before each control completes the previous one's batched GDI drawing before the
      // next writes pixels directly.
      GdiFlush();
      control->Paint(buffer_.Dc(), surface);
    }
    GdiFlush();
    BitBlt(dc, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
           paint.rcPaint.bottom - paint.rcPaint.top, buffer_.Dc(), paint.rcPaint.left,
           paint.rcPaint.top, SRCCOPY);
  }
  EndPaint(window_, &paint);
}

void LoadedWindow::OnActivate(bool active) {
  if (active) PostMessageW(window_, kRaiseOwnedWindows, 0, 0);
}

// Windows keeps owned windows above their owner by itself. Under Wine on X without a window
// manager the activated owner alone is raised on the screen, which would hide the strip behind
// the main window; restacking the owned window below and then above again (a no-op where the
// system keeps the order) raises it on the screen too.
void LoadedWindow::KeepOwnedWindowsAbove() {
  if (!window_) return;
  constexpr UINT kFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  for (auto& [layout, loaded] : Loaded().windows) {
    const HWND owned = loaded->Window();
    if (owned && GetWindow(owned, GW_OWNER) == window_ && IsWindowVisible(owned)) {
      SetWindowPos(owned, window_, 0, 0, 0, 0, kFlags);
      SetWindowPos(owned, HWND_TOP, 0, 0, 0, 0, kFlags);
    }
  }
}

void LoadedWindow::OnWindowPositionChanged(const WINDOWPOS& position) {
  // Changes made while loading, and those that neither move nor size (z-order or show changes),
  // raise nothing.
  if (loading_ || (position.flags & (SWP_NOMOVE | SWP_NOSIZE)) == (SWP_NOMOVE | SWP_NOSIZE)) return;
  RECT rect;
  GetWindowRect(window_, &rect);
  // Compared with the last reported rectangle: going from (10,10,410,310) to (20,10,420,310) is a
  // move without resize, so only PositionChanged is raised.
  const bool moved = rect.left != lastRect_.left || rect.top != lastRect_.top;
  const bool resized = rect.right - rect.left != lastRect_.right - lastRect_.left ||
                       rect.bottom - rect.top != lastRect_.bottom - lastRect_.top;
  lastRect_ = rect;
  if (moved) Raise(kWindowItself, WindowEvent::PositionChanged);
  // The PositionChanged handler may destroy the window, so SizeChanged needs it still alive.
  if (resized && Alive()) Raise(kWindowItself, WindowEvent::SizeChanged);
}

Control* LoadedWindow::ControlUnder(POINT point) {
  // Walks from last drawn to first, so the control drawn on top at the point wins.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    Control& control = **it;
    const RECT rect = control.Rect();
    if (control.TakesInput() && PtInRect(&rect, point)) return &control;
  }
  return nullptr;
}

void LoadedWindow::SetHot(Control* control) {
  if (control == hot_) return;
  if (hot_) hot_->OnPointerLeave();
  hot_ = control;
  if (hot_) hot_->OnPointerEnter();
}

void LoadedWindow::OnMouseMove(POINT point) {
  if (!trackingLeave_) {
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window_, 0};
    // The request is for one WM_MOUSELEAVE; a failed request leaves the flag clear, so the next
    // move asks again.
    trackingLeave_ = TrackMouseEvent(&track) != 0;
  }
  Control* under = ControlUnder(point);
  // While a control holds the mouse, only it can be the one under the pointer.
  SetHot(pressed_ && under != pressed_ ? nullptr : under);
}

void LoadedWindow::OnLeftButtonDown(WPARAM keys, POINT point) {
  Control* control = ControlUnder(point);
  const auto x = static_cast<std::int32_t>(point.x), y = static_cast<std::int32_t>(point.y);
  const auto mouseKeys = static_cast<std::int32_t>(keys);
  const bool drags = layout_.properties.dragAnywhere && layout_.properties.movable;
  if (drags && (!control || control->PassesPresses())) {
    POINT screen = point;
    ClientToScreen(window_, &screen);
    // Posting WM_NCLBUTTONDOWN with HTCAPTION makes the system handle the press as one on a title
    // bar and start moving the window.
    PostMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    if (control) return;  // consumed by the drag
  }
  if (!control) {
    Raise(kWindowItself, WindowEvent::LeftButtonDown, mouseKeys, x, y);
    return;
  }
  SetHot(control);
  if (control->OnPress()) {
    pressed_ = control;
    // Capture brings moves and the release to this window even outside it, so the holding control
    // sees its release.
    SetCapture(window_);
  }
  // Raised after the control has taken the press, and only while the window still exists.
  if (Alive()) Raise(control->Index(), ControlEvent::LeftButtonDown, mouseKeys, x, y);
}

void LoadedWindow::OnLeftButtonUp(POINT point) {
  // pressed_ is cleared before ReleaseCapture, which sends WM_CAPTURECHANGED; otherwise
  // OnCaptureChanged would release the control a second time, as outside.
  Control* control = std::exchange(pressed_, nullptr);
  if (GetCapture() == window_) ReleaseCapture();
  if (!control) return;
  const RECT rect = control->Rect();
  const bool inside = PtInRect(&rect, point) != 0;
  // Hover moves to whatever lies under the pointer before OnRelease, so a release outside a button
  // leaves it unhovered.
  SetHot(inside ? control : ControlUnder(point));
  control->OnRelease(inside);
}

void LoadedWindow::OnMouseLeave() {
  trackingLeave_ = false;
  // While a control holds the mouse, hover is left to the moves and the release that capture still
  // delivers.
  if (!pressed_) SetHot(nullptr);
}

void LoadedWindow::OnCaptureChanged(HWND capturing) {
  // Capture taken by another window ends the press as a release outside, so a push control raises
  // no click.
  if (pressed_ && capturing != window_) std::exchange(pressed_, nullptr)->OnRelease(false);
}

// True when the key was taken.
bool LoadedWindow::OnKeyDown(WPARAM key) {
  // Other keys, and Escape when escCloses is off, go on to DefWindowProcW.
  if (key != VK_ESCAPE || !layout_.properties.escCloses) return false;
  SendMessageW(window_, WM_CLOSE, 0, 0);
  return true;
}

void LoadedWindow::OnNcDestroy() {
  window_ = nullptr;
  // The controls live on with this object; clearing these stops any later message from reaching
  // them as hot or pressed.
  hot_ = pressed_ = nullptr;
  auto& loaded = Loaded();
  auto found = loaded.windows.find(&layout_);
  // Only an entry still holding this window is erased; after that, WindowProcedure's keep may be
  // the only holder of this object until Handle returns.
  if (found != loaded.windows.end() && found->second.get() == this) loaded.windows.erase(found);
  if (loaded.windows.empty() && loaded.loopEndsWithLastWindow && !EventsStopped()) {
    PostQuitMessage(0);
  }
}

LRESULT LoadedWindow::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      // Set at WM_NCCREATE, before CreateWindowExW returns, so messages handled during creation
      // already see the handle.
      window_ = window;
      break;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_WINDOWPOSCHANGED:
      OnWindowPositionChanged(*reinterpret_cast<const WINDOWPOS*>(lParam));
      break;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam) != WA_INACTIVE);
      break;
    case kRaiseOwnedWindows:
      KeepOwnedWindowsAbove();
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(PointOf(lParam));
      return 0;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      return 0;
    case WM_LBUTTONDOWN:
      OnLeftButtonDown(wParam, PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      OnLeftButtonUp(PointOf(lParam));
      return 0;
    case WM_CAPTURECHANGED:
      OnCaptureChanged(reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_KEYDOWN:
      if (OnKeyDown(wParam)) return 0;
      break;
    case WM_DESTROY:
      // Picture box threads draw through GetDC on this window, so they are joined here, before
      // WM_NCDESTROY.
      StopControls();
      break;
    case WM_NCDESTROY:
      OnNcDestroy();
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

std::shared_ptr<LoadedWindow> FindLoaded(const WindowLayout& layout) {
  auto& windows = Loaded().windows;
  auto found = windows.find(&layout);
  if (found == windows.end() || !found->second->Alive()) return nullptr;
  return found->second;
}

bool LoadLayout(const WindowLayout& layout, HWND owner) {
  // A second load of the same layout brings the existing window forward and ignores owner.
  if (auto loaded = FindLoaded(layout)) {
    const HWND window = loaded->Window();
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetActiveWindow(window);
    return true;
  }
  auto loaded = std::make_shared<LoadedWindow>(layout);
  // Recorded before Create, so the load event handlers can already find the window.
  Loaded().windows[&layout] = loaded;
  if (!loaded->Create(owner)) {
    Loaded().windows.erase(&layout);
    return false;
  }
  loaded->RaiseLoadEvents();
  return true;
}

bool AnyWindowLoaded() { return !Loaded().windows.empty(); }

void EndLoopWithLastWindow() { Loaded().loopEndsWithLastWindow = true; }

void StopEvents() { Loaded().eventsStopped = true; }

void StopAllControls() {
  for (auto& [layout, loaded] : Loaded().windows) loaded->StopControls();
}

void DestroyAllWindows() {
  // Handles are gathered first: each destruction erases its entry from the map, which would break
  // iteration over it.
  std::vector<HWND> windows;
  for (auto& [layout, loaded] : Loaded().windows) windows.push_back(loaded->Window());
  for (HWND window : windows) {
    if (IsWindow(window)) DestroyWindow(window);
  }
}

}  // namespace platform
