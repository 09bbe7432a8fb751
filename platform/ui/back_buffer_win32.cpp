/*
 * Builds the back buffer's GDI objects: Fit rebuilds the memory DC and DIB section only when the
 * size changes, and Release puts the DC's first bitmap back before deleting both.
 */
#include "platform/ui/back_buffer.h"

namespace platform {

bool BackBuffer::Fit(int width, int height) {
  if (dc_ && width == width_ && height == height_) return true;
  Release();
  // A size below 1x1 leaves the buffer empty and fails.
  if (width < 1 || height < 1) return false;
  BITMAPINFO info = TopDownBitmapInfo(width, height);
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

void BackBuffer::Release() {
  if (dc_ && previous_) SelectObject(dc_, previous_);
  if (bitmap_) DeleteObject(bitmap_);
  if (dc_) DeleteDC(dc_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  previous_ = nullptr;
  bits_ = nullptr;
  width_ = height_ = 0;
}

}  // namespace platform
