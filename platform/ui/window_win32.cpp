// Win32 window layer. Each layout becomes one window; its controls are drawn by the window into
// a back buffer and take their mouse input from it, so none of them is a window of its own.

#include "platform/ui/window_win32.h"

#include <ole2.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/fatal_error.h"
#include "platform/ui/skin_kit.h"

namespace platform {

namespace {

constexpr wchar_t kWindowClass[] = L"QuenloWindow";
constexpr wchar_t kDefaultIcon[] = L"DEFAULT_ICON";
constexpr UINT kRaiseOwnedWindows = WM_APP + 1;

// --- pictures of the layouts ---------------------------------------------------------------

struct LayoutPictures {
  std::map<PictureId, Picture> stills;
  // Composing frames keeps state, so one picture box at a time plays an animation (the window
  // that shows it stops its player before it goes, and a layout is loaded once at a time).
  std::map<PictureId, std::shared_ptr<GifAnimation>> animations;
};

LayoutPictures& Pictures() {
  static LayoutPictures pictures;
  return pictures;
}

bool ReadResource(PictureId id, ByteView& bytes) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (!found) return false;
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return false;
  bytes = {static_cast<const std::uint8_t*>(data), SizeofResource(module, found)};
  return true;
}

bool LoadPicture(PictureId id) {
  auto& pictures = Pictures();
  if (id == 0 || pictures.stills.count(id) || pictures.animations.count(id)) return true;
  ByteView bytes;
  if (!ReadResource(id, bytes)) return false;
  if (bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "GIF8")) {
    auto animation = GifAnimation::Decode(bytes);
    if (!animation) return false;
    pictures.animations.emplace(id, std::move(animation));
    return true;
  }
  Picture picture;
  if (!DecodePng(bytes, picture)) return false;
  pictures.stills.emplace(id, std::move(picture));
  return true;
}

std::vector<PictureId> PicturesOf(const WindowLayout& layout) {
  std::vector<PictureId> ids{layout.properties.backPicture};
  for (const ControlLayout& control : layout.controls) {
    std::visit(
        [&ids](const auto& settings) {
          using Settings = std::decay_t<decltype(settings)>;
          if constexpr (std::is_same_v<Settings, PictureBox>) {
            ids.push_back(settings.picture);
          } else if constexpr (std::is_same_v<Settings, PictureButton>) {
            ids.insert(ids.end(),
                       {settings.normal, settings.hover, settings.pressed, settings.disabled});
          } else if constexpr (std::is_same_v<Settings, ButtonEx>) {
            ids.insert(ids.end(),
                       {settings.normal, settings.hover, settings.pressed, settings.wide});
          } else if constexpr (std::is_same_v<Settings, WindowEx>) {
            ids.push_back(settings.background);
          }
        },
        control.settings);
  }
  return ids;
}

std::shared_ptr<GifAnimation> LayoutAnimation(PictureId id) {
  auto& animations = Pictures().animations;
  auto found = animations.find(id);
  return found == animations.end() ? nullptr : found->second;
}

COLORREF ColourRef(std::uint32_t colour) {
  return colour == kButtonFaceColour ? GetSysColor(COLOR_BTNFACE) : colour;
}

// --- a 32-bit top-down DIB with a memory DC --------------------------------------------------

class BackBuffer {
 public:
  BackBuffer() = default;
  ~BackBuffer() { Release(); }
  BackBuffer(const BackBuffer&) = delete;
  BackBuffer& operator=(const BackBuffer&) = delete;

  bool Fit(int width, int height) {
    if (dc_ && width == width_ && height == height_) return true;
    Release();
    if (width < 1 || height < 1) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (!dc_ || !bitmap_) {
      Release();
      return false;
    }
    previous_ = SelectObject(dc_, bitmap_);
    width_ = width;
    height_ = height;
    return true;
  }

  HDC Dc() const { return dc_; }
  PixelSurface Surface() const { return {static_cast<std::uint32_t*>(bits_), width_, height_}; }

 private:
  void Release() {
    if (dc_ && previous_) SelectObject(dc_, previous_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    previous_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = 0;
  }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  void* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

void DrawPixels(HDC dc, const Picture& picture, const RECT& clip) {
  const int width = std::min<int>(picture.width, clip.right - clip.left);
  const int height = std::min<int>(picture.height, clip.bottom - clip.top);
  if (width < 1 || height < 1) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Top-down rows: start scan 0 is the top row, so the whole picture is handed over.
  SetDIBitsToDevice(dc, clip.left, clip.top, static_cast<DWORD>(width), static_cast<DWORD>(height),
                    0, 0, 0, static_cast<UINT>(picture.height), picture.pixels.data(), &info,
                    DIB_RGB_COLORS);
}

// --- controls of the window layer itself ----------------------------------------------------

// A picture box; an animated picture plays on a thread of its own, which draws each frame
// straight into the window and keeps the frame for the window's own painting.
class PictureBoxControl final : public Control {
 public:
  PictureBoxControl(const ControlLayout& layout, ControlIndex index, ControlHost& host)
      : Control(layout, index, host),
        settings_(std::get<PictureBox>(layout.settings)),
        shownRect_(Rect()),
        shown_(Visible()) {
    animation_ = LayoutAnimation(settings_.picture);
    if (animation_) {
      animation_->Reset(frame_, ColourRef(settings_.backColour));
      animation_->ComposeFrame(0, frame_);
      if (settings_.animate && animation_->FrameCount() > 1)
        player_ = std::thread([this] { Play(); });
    }
  }
  ~PictureBoxControl() override { Stop(); }

  void Paint(HDC, PixelSurface surface) override {
    const RECT rect = Rect();
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    FillSurface(surface, rect.left, rect.top, width, height,
                OpaquePixel(ColourRef(settings_.backColour)));
    if (animation_) {
      std::lock_guard lock(mutex_);
      DrawPicture(surface, frame_, rect.left, rect.top, rect.left, rect.top, width, height);
    } else if (const Picture* picture = LayoutPicture(settings_.picture)) {
      DrawPicture(surface, *picture, rect.left, rect.top, rect.left, rect.top, width, height);
    }
  }
  bool PassesPresses() const override { return true; }

  void SetRect(const RECT& rect) override {
    Control::SetRect(rect);
    std::lock_guard lock(mutex_);
    shownRect_ = rect;
  }
  void SetVisible(bool visible) override {
    Control::SetVisible(visible);
    std::lock_guard lock(mutex_);
    shown_ = visible;
  }

  void Stop() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (player_.joinable()) player_.join();
  }

 private:
  void Play() {
    const HWND window = Host().Window();
    auto due = std::chrono::steady_clock::now();
    int frame = 0;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      if (shown_) {
        // GetDC never waits for the window thread, so this cannot block its join in Stop.
        if (HDC dc = GetDC(window)) {
          DrawPixels(dc, frame_, shownRect_);
          ReleaseDC(window, dc);
          GdiFlush();
        }
      }
      due += std::chrono::milliseconds(animation_->FrameDelay(frame));
      if (wake_.wait_until(lock, due, [this] { return stopping_; })) break;
      const auto now = std::chrono::steady_clock::now();
      if (now > due + std::chrono::seconds(1)) due = now;  // after a long stall, no catching up
      frame = (frame + 1) % animation_->FrameCount();
      animation_->ComposeFrame(frame, frame_);
    }
  }

  const PictureBox& settings_;
  std::shared_ptr<GifAnimation> animation_;
  std::mutex mutex_;  // guards frame_, shownRect_, shown_ and stopping_
  std::condition_variable wake_;
  Picture frame_;
  RECT shownRect_;
  bool shown_;
  bool stopping_ = false;
  std::thread player_;
};

class PictureButtonControl final : public PushControl {
 public:
  PictureButtonControl(const ControlLayout& layout, ControlIndex index, ControlHost& host)
      : PushControl(layout, index, host), settings_(std::get<PictureButton>(layout.settings)) {}

  void Paint(HDC, PixelSurface surface) override {
    PictureId id = settings_.normal;
    if (!Enabled()) {
      id = settings_.disabled;
    } else if (Pressed() && Over()) {
      id = settings_.pressed;
    } else if (Over() && !Pressed()) {
      id = settings_.hover;
    }
    if (const Picture* picture = LayoutPicture(id)) {
      const RECT rect = Rect();
      DrawPicture(surface, *picture, rect.left, rect.top, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top);
    }
  }

 private:
  const PictureButton& settings_;
};

std::unique_ptr<Control> CreateControl(const ControlLayout& layout, ControlIndex index,
                                       ControlHost& host) {
  if (auto kit = skin_kit::CreateControl(layout, index, host)) return kit;
  if (std::holds_alternative<PictureBox>(layout.settings)) {
    return std::make_unique<PictureBoxControl>(layout, index, host);
  }
  return std::make_unique<PictureButtonControl>(layout, index, host);
}

// --- loaded windows --------------------------------------------------------------------------

struct State {
  std::map<const WindowLayout*, std::shared_ptr<class LoadedWindow>> windows;
  bool loopEndsWithLastWindow = false;
  bool exiting = false;
};

State& Layer() {
  static State state;
  return state;
}

// After the exit or a fatal error (which may come from a picture box's thread) no handler runs,
// the close button's included, and no window's end ends the message loop.
bool EventsStopped() { return Layer().exiting || FatalErrorRaised(); }

class LoadedWindow final : public ControlHost, public std::enable_shared_from_this<LoadedWindow> {
 public:
  explicit LoadedWindow(const WindowLayout& layout) : layout_(layout) {}

  const WindowLayout& Layout() const { return layout_; }
  HWND Window() const override { return window_; }
  bool Alive() const { return window_ != nullptr; }

  bool Create(HWND owner);
  void RaiseLoadEvents();

  // Controls are kept in drawing order, so they are looked up by their index.
  Control* ControlAt(ControlIndex index) {
    for (auto& control : controls_) {
      if (control->Index() == index) return control.get();
    }
    return nullptr;
  }

  void InvalidateControl(const Control& control) override {
    const RECT rect = control.IsWindowSkin() ? RECT{0, 0, 0x7FFF, 0x7FFF} : control.Rect();
    if (window_) InvalidateRect(window_, &rect, FALSE);
  }
  void RaiseControlEvent(const Control& control, int event) override {
    Raise(control.Index(), event, 0, 0, 0);
  }

  LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  void StopControls() {
    for (auto& control : controls_) control->Stop();
  }

 private:
  void Raise(ControlIndex source, int event, std::int32_t a, std::int32_t b, std::int32_t c);
  void OnPaint();
  void KeepOwnedWindowsAbove();
  void OnPositionMaybeChanged();
  void OnMouseMove(POINT point);
  void OnLeftButtonDown(WPARAM keys, POINT point);
  void OnLeftButtonUp(POINT point);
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

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* loaded = reinterpret_cast<LoadedWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!loaded) return DefWindowProcW(window, message, wParam, lParam);
  // A handler may destroy the window; the record outlives this message.
  const std::shared_ptr<LoadedWindow> keep = loaded->shared_from_this();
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

bool LoadedWindow::Create(HWND owner) {
  const WindowProperties& properties = layout_.properties;
  const bool skinned =
      std::any_of(layout_.controls.begin(), layout_.controls.end(),
                  [](const ControlLayout& c) { return skin_kit::ReplacesFrame(c); });
  DWORD style = 0;
  if (properties.border == 0 || skinned) {
    style |= WS_POPUP;
  } else {
    style |= WS_CAPTION;
  }
  if (properties.controlBox) style |= WS_SYSMENU;
  if (properties.minButton) style |= WS_MINIMIZEBOX;
  if (properties.maxButton) style |= WS_MAXIMIZEBOX;
  DWORD exStyle = 0;
  if (properties.showInTaskbar && !owner) exStyle |= WS_EX_APPWINDOW;
  if (properties.alwaysOnTop) exStyle |= WS_EX_TOPMOST;

  int left = layout_.left, top = layout_.top;
  if (properties.startPosition == 1) {
    left = (GetSystemMetrics(SM_CXSCREEN) - layout_.width) / 2;
    top = (GetSystemMetrics(SM_CYSCREEN) - layout_.height) / 2;
  }
  const wchar_t* className =
      *properties.windowClassName ? properties.windowClassName : kWindowClass;
  if (!EnsureWindowClass(className)) return false;
  window_ = CreateWindowExW(exStyle, className, properties.caption, style, left, top, layout_.width,
                            layout_.height, owner, nullptr, GetModuleHandleW(nullptr), this);
  if (!window_) return false;
  if (properties.icon != 0) {
    if (HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(properties.icon))) {
      SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    }
  }
  int index = 1;
  for (const ControlLayout& control : layout_.controls) {
    controls_.push_back(CreateControl(control, index++, *this));
  }
  // The skin goes under every other control.
  std::stable_sort(controls_.begin(), controls_.end(), [](const auto& a, const auto& b) {
    return a->IsWindowSkin() && !b->IsWindowSkin();
  });
  return true;
}

void LoadedWindow::RaiseLoadEvents() {
  GetWindowRect(window_, &lastRect_);
  loading_ = false;
  for (int event : {kEventCreated, kEventPositionChanged, kEventSizeChanged}) {
    if (!Alive()) return;
    Raise(kWindowItself, event, 0, 0, 0);
  }
  if (Alive() && layout_.visible) ShowWindow(window_, SW_SHOW);
}

void LoadedWindow::Raise(ControlIndex source, int event, std::int32_t a, std::int32_t b,
                         std::int32_t c) {
  if (loading_ || EventsStopped()) return;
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
  if (buffer_.Fit(client.right, client.bottom)) {
    const PixelSurface surface = buffer_.Surface();
    FillSurface(surface, 0, 0, surface.width, surface.height,
                OpaquePixel(ColourRef(layout_.properties.backColour)));
    if (const Picture* back = LayoutPicture(layout_.properties.backPicture)) {
      const int stepX = layout_.properties.backPictureMode == 1 ? back->width : surface.width;
      const int stepY = layout_.properties.backPictureMode == 1 ? back->height : surface.height;
      for (int y = 0; y < surface.height && stepY > 0; y += stepY) {
        for (int x = 0; x < surface.width && stepX > 0; x += stepX) {
          DrawPicture(surface, *back, x, y, 0, 0, surface.width, surface.height);
        }
      }
    }
    for (auto& control : controls_) {
      if (!control->Drawn()) continue;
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

// Windows keeps owned windows above their owner by itself. Under Wine on X without a window
// manager the activated owner alone is raised on the screen, which would hide the strip behind
// the main window; restacking the owned window below and then above again (a no-op where the
// system keeps the order) raises it on the screen too.
void LoadedWindow::KeepOwnedWindowsAbove() {
  if (!window_) return;
  constexpr UINT kFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  for (auto& [layout, loaded] : Layer().windows) {
    const HWND owned = loaded->Window();
    if (owned && GetWindow(owned, GW_OWNER) == window_ && IsWindowVisible(owned)) {
      SetWindowPos(owned, window_, 0, 0, 0, 0, kFlags);
      SetWindowPos(owned, HWND_TOP, 0, 0, 0, 0, kFlags);
    }
  }
}

void LoadedWindow::OnPositionMaybeChanged() {
  RECT rect;
  GetWindowRect(window_, &rect);
  const bool moved = rect.left != lastRect_.left || rect.top != lastRect_.top;
  const bool resized = rect.right - rect.left != lastRect_.right - lastRect_.left ||
                       rect.bottom - rect.top != lastRect_.bottom - lastRect_.top;
  lastRect_ = rect;
  if (moved) Raise(kWindowItself, kEventPositionChanged, 0, 0, 0);
  if (resized && Alive()) Raise(kWindowItself, kEventSizeChanged, 0, 0, 0);
}

Control* LoadedWindow::ControlUnder(POINT point) {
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
    PostMessageW(window_, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    if (control) return;  // consumed by the drag
  }
  if (!control) {
    Raise(kWindowItself, kEventLeftButtonDown, mouseKeys, x, y);
    return;
  }
  SetHot(control);
  if (control->OnPress()) {
    pressed_ = control;
    SetCapture(window_);
  }
  if (Alive()) Raise(control->Index(), kEventLeftButtonDown, mouseKeys, x, y);
}

void LoadedWindow::OnLeftButtonUp(POINT point) {
  Control* control = std::exchange(pressed_, nullptr);
  if (GetCapture() == window_) ReleaseCapture();
  if (!control) return;
  const RECT rect = control->Rect();
  const bool inside = PtInRect(&rect, point) != 0;
  SetHot(inside ? control : ControlUnder(point));
  control->OnRelease(inside);
}

LRESULT LoadedWindow::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto pointOf = [lParam] {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  };
  switch (message) {
    case WM_NCCREATE:
      window_ = window;
      break;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!loading_ && (position->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        OnPositionMaybeChanged();
      }
      break;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) PostMessageW(window, kRaiseOwnedWindows, 0, 0);
      break;
    case kRaiseOwnedWindows:
      KeepOwnedWindowsAbove();
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(pointOf());
      return 0;
    case WM_MOUSELEAVE:
      trackingLeave_ = false;
      if (!pressed_) SetHot(nullptr);
      return 0;
    case WM_LBUTTONDOWN:
      OnLeftButtonDown(wParam, pointOf());
      return 0;
    case WM_LBUTTONUP:
      OnLeftButtonUp(pointOf());
      return 0;
    case WM_CAPTURECHANGED:
      if (pressed_ && reinterpret_cast<HWND>(lParam) != window_) {
        std::exchange(pressed_, nullptr)->OnRelease(false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE && layout_.properties.escCloses) {
        SendMessageW(window_, WM_CLOSE, 0, 0);
        return 0;
      }
      break;
    case WM_DESTROY:
      StopControls();
      break;
    case WM_NCDESTROY: {
      window_ = nullptr;
      hot_ = pressed_ = nullptr;
      auto& layer = Layer();
      auto found = layer.windows.find(&layout_);
      if (found != layer.windows.end() && found->second.get() == this) layer.windows.erase(found);
      if (layer.windows.empty() && layer.loopEndsWithLastWindow && !EventsStopped()) {
        PostQuitMessage(0);
      }
      break;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

std::shared_ptr<LoadedWindow> Find(const WindowLayout& layout) {
  auto& windows = Layer().windows;
  auto found = windows.find(&layout);
  if (found == windows.end() || !found->second->Alive()) return nullptr;
  return found->second;
}

std::shared_ptr<LoadedWindow> FindOrFail(const WindowLayout& layout) {
  auto loaded = Find(layout);
  if (!loaded) FatalError(FatalCode::UnitNotLoaded, L"指定窗口或窗口组件不存在或尚未载入");
  return loaded;
}

Control& ControlOrFail(LoadedWindow& loaded, ControlIndex index) {
  Control* control = loaded.ControlAt(index);
  if (!control) FatalError(FatalCode::UnitNotLoaded, L"指定窗口或窗口组件不存在或尚未载入");
  return *control;
}

bool Load(const WindowLayout& layout, HWND owner) {
  if (auto loaded = Find(layout)) {
    const HWND window = loaded->Window();
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetActiveWindow(window);
    return true;
  }
  auto loaded = std::make_shared<LoadedWindow>(layout);
  Layer().windows[&layout] = loaded;
  if (!loaded->Create(owner)) {
    Layer().windows.erase(&layout);
    return false;
  }
  loaded->RaiseLoadEvents();
  return true;
}

void StopAllControls() {
  for (auto& [layout, loaded] : Layer().windows) loaded->StopControls();
}

}  // namespace

const Picture* LayoutPicture(PictureId id) {
  if (id == 0) return nullptr;
  auto& stills = Pictures().stills;
  auto found = stills.find(id);
  return found == stills.end() ? nullptr : &found->second;
}

void RuntimeInit(std::span<const WindowLayout* const> layouts) {
  // The current folder becomes the executable's own below, so DLLs must never be looked up
  // there (nor in the folder the program was started from).
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  if (HMODULE kernel = GetModuleHandleW(L"kernel32.dll")) {
    auto restrict = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (restrict) restrict(0x00000800);  // LOAD_LIBRARY_SEARCH_SYSTEM32
  }
  OleInitialize(nullptr);

  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length > 0 && length < MAX_PATH) {
    std::wstring folder(path, length);
    const auto slash = folder.find_last_of(L'\\');
    if (slash != std::wstring::npos) SetCurrentDirectoryW(folder.substr(0, slash + 1).c_str());
  }

  // A picture box's player stops before the process ends, unless it is the failing thread.
  SetFatalErrorCleanup(StopAllControls);
  skin_kit::Start();
  for (const WindowLayout* layout : layouts) {
    for (PictureId id : PicturesOf(*layout)) {
      if (!LoadPicture(id)) FatalError(FatalCode::LayoutData, L"载入窗口模板数据段出错!");
    }
  }
}

void LoadStartupWindow(const WindowLayout& window) {
  if (!Load(window, nullptr)) FatalError(FatalCode::StartWindow, L"载入启动窗口失败");
}

void RunMessageLoop() {
  Layer().loopEndsWithLastWindow = true;
  if (Layer().windows.empty()) return;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool LoadWindow(const WindowLayout& window, const WindowLayout* owner, bool modal) {
  if (modal) return false;
  HWND ownerWindow = nullptr;
  if (owner) {
    auto loadedOwner = Find(*owner);
    if (!loadedOwner) return false;
    ownerWindow = loadedOwner->Window();
  }
  return Load(window, ownerWindow);
}

bool IsWindowLoaded(const WindowLayout& window) { return Find(window) != nullptr; }

std::int32_t ReadUnitProperty(const WindowLayout& window, ControlIndex control, int number) {
  auto loaded = FindOrFail(window);
  RECT rect;
  bool visible, disabled;
  if (control == kWindowItself) {
    GetWindowRect(loaded->Window(), &rect);
    visible = IsWindowVisible(loaded->Window()) != 0;
    disabled = IsWindowEnabled(loaded->Window()) == 0;
  } else {
    Control& unit = ControlOrFail(*loaded, control);
    rect = unit.Rect();
    visible = unit.Visible();
    disabled = !unit.Enabled();
  }
  switch (number) {
    case kPropertyLeft:
      return rect.left;
    case kPropertyTop:
      return rect.top;
    case kPropertyVisible:
      return visible;
    case kPropertyDisabled:
      return disabled;
    default:
      return 0;
  }
}

void WriteUnitProperty(const WindowLayout& window, ControlIndex control, int number,
                       std::int32_t value) {
  auto loaded = FindOrFail(window);
  if (control == kWindowItself) {
    if (number == kPropertyVisible) ShowWindow(loaded->Window(), value ? SW_SHOW : SW_HIDE);
    if (number == kPropertyDisabled) EnableWindow(loaded->Window(), !value);
    return;
  }
  Control& unit = ControlOrFail(*loaded, control);
  if (number == kPropertyVisible && unit.Visible() != (value != 0)) {
    unit.SetVisible(value != 0);
    loaded->InvalidateControl(unit);
  } else if (number == kPropertyDisabled && unit.Enabled() != (value == 0)) {
    unit.SetEnabled(value == 0);
    loaded->InvalidateControl(unit);
    UpdateWindow(loaded->Window());  // the disabled look shows before any event is processed
  }
}

void WriteUnitProperty(const WindowLayout& window, ControlIndex control, int number,
                       const Text& value) {
  auto loaded = FindOrFail(window);
  if (control == kWindowItself || number != kPropertyLabelText) return;
  Control& unit = ControlOrFail(*loaded, control);
  const int units =
      MultiByteToWideChar(CP_ACP, 0, value.data(), static_cast<int>(value.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(std::max(units, 0)), L'\0');
  if (units > 0) {
    MultiByteToWideChar(CP_ACP, 0, value.data(), static_cast<int>(value.size()), text.data(),
                        units);
  }
  unit.SetText(text);
}

void MoveWindowUnit(const WindowLayout& window, ControlIndex control,
                    std::optional<std::int32_t> left, std::optional<std::int32_t> top,
                    std::optional<std::int32_t> width, std::optional<std::int32_t> height) {
  auto loaded = FindOrFail(window);
  Control* unit = control == kWindowItself ? nullptr : &ControlOrFail(*loaded, control);
  RECT current;
  if (unit) {
    current = unit->Rect();
  } else {
    GetWindowRect(loaded->Window(), &current);
  }
  const int newLeft = left.value_or(current.left), newTop = top.value_or(current.top);
  const int newWidth = width.value_or(current.right - current.left);
  const int newHeight = height.value_or(current.bottom - current.top);
  const RECT wanted{newLeft, newTop, newLeft + newWidth, newTop + newHeight};
  if (EqualRect(&wanted, &current)) return;
  if (unit) {
    loaded->InvalidateControl(*unit);
    unit->SetRect(wanted);
    loaded->InvalidateControl(*unit);
  } else {
    MoveWindow(loaded->Window(), newLeft, newTop, newWidth, newHeight, TRUE);
  }
}

std::int32_t SendWindowMessage(const WindowLayout& window, ControlIndex control,
                               std::uint32_t message, std::int32_t wParam, std::int32_t lParam) {
  auto loaded = FindOrFail(window);
  if (control != kWindowItself) ControlOrFail(*loaded, control);
  return static_cast<std::int32_t>(SendMessageA(
      loaded->Window(), message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam)));
}

void ExitProgram(int code) {
  // A fatal error raised on another thread ends the process with its own code.
  if (FatalErrorRaised()) {
    for (;;) Sleep(INFINITE);
  }
  auto& layer = Layer();
  layer.exiting = true;
  StopAllControls();
  std::vector<HWND> windows;
  for (auto& [layout, loaded] : layer.windows) windows.push_back(loaded->Window());
  for (HWND window : windows) {
    if (IsWindow(window)) DestroyWindow(window);
  }
  skin_kit::Stop();
  OleUninitialize();
  std::exit(code);
}

}  // namespace platform
