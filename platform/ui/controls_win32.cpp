// The window layer's own controls: the picture box, which plays an animated picture on a thread
// of its own, and the picture button.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <variant>

#include "platform/ui/back_buffer.h"
#include "platform/ui/control.h"
#include "platform/ui/layout_pictures.h"
#include "platform/ui/skin_kit.h"

namespace platform {

namespace {

// Draws the picture straight into a window, clipped to the rectangle.
void DrawPixels(HDC dc, const Picture& picture, const RECT& clip) {
  const int width = std::min<int>(picture.width, clip.right - clip.left);
  const int height = std::min<int>(picture.height, clip.bottom - clip.top);
  if (width < 1 || height < 1) return;
  const BITMAPINFO info = TopDownBitmapInfo(picture.width, picture.height);
  // Top-down rows: start scan 0 is the top row, so the whole picture is handed over.
  SetDIBitsToDevice(dc, clip.left, clip.top, static_cast<DWORD>(width), static_cast<DWORD>(height),
                    0, 0, 0, static_cast<UINT>(picture.height), picture.pixels.data(), &info,
                    DIB_RGB_COLORS);
}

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
      DrawInside(surface, frame_);
    } else if (const Picture* picture = LayoutPicture(settings_.picture)) {
      DrawInside(surface, *picture);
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
    if (const Picture* picture = LayoutPicture(id)) DrawInside(surface, *picture);
  }

 private:
  const PictureButton& settings_;
};

}  // namespace

std::unique_ptr<Control> CreateControl(const ControlLayout& layout, ControlIndex index,
                                       ControlHost& host) {
  if (auto kit = skin_kit::CreateControl(layout, index, host)) return kit;
  if (std::holds_alternative<PictureBox>(layout.settings)) {
    return std::make_unique<PictureBoxControl>(layout, index, host);
  }
  return std::make_unique<PictureButtonControl>(layout, index, host);
}

}  // namespace platform
