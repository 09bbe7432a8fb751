#pragma once
// Inside the window layer: what a window paints into before it copies the result to the screen,
// a 32-bit top-down DIB section with a memory DC.

#include <windows.h>

#include "platform/ui/picture.h"

namespace platform {

// The header of a 32-bit top-down DIB, the layout of a Picture's pixels.
inline BITMAPINFO TopDownBitmapInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

class BackBuffer {
 public:
  BackBuffer() = default;
  ~BackBuffer() { Release(); }
  BackBuffer(const BackBuffer&) = delete;
  BackBuffer& operator=(const BackBuffer&) = delete;

  // Makes the buffer width x height, keeping it when it already is; false when it cannot.
  bool Fit(int width, int height);

  HDC Dc() const { return dc_; }
  PixelSurface Surface() const { return {static_cast<std::uint32_t*>(bits_), width_, height_}; }

 private:
  void Release();

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  void* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace platform
