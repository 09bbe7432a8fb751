#pragma once
// Picture decoding (PNG through libpng, animated GIF through giflib) into 32-bit pixels, and the
// few pixel operations the window layer and the skin kit draw with.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/types.h"

namespace platform {

// Top-down rows of premultiplied 0xAARRGGBB pixels (BGRA in memory, as a 32-bit DIB has them).
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// A view of pixels to draw into, such as a DIB section's bits.
struct PixelSurface {
  std::uint32_t* pixels;
  int width;
  int height;
};

// False when the bytes are no PNG that libpng can read.
bool DecodePng(ByteView bytes, Picture& picture);

// Colours are 0x00BBGGRR; the result is an opaque pixel.
std::uint32_t OpaquePixel(std::uint32_t colour);
void FillSurface(PixelSurface surface, int left, int top, int width, int height,
                 std::uint32_t pixel);
// Draws the picture with its alpha at x, y, clipped to the rectangle and the surface.
void DrawPicture(PixelSurface surface, const Picture& picture, int x, int y, int clipLeft,
                 int clipTop, int clipWidth, int clipHeight);

// An animated GIF, composed frame after frame onto an opaque canvas of the picture's size.
class GifAnimation {
 public:
  ~GifAnimation();
  // Null when the bytes are no GIF that giflib can read or it has no frame.
  static std::unique_ptr<GifAnimation> Decode(ByteView bytes);

  int Width() const;
  int Height() const;
  int FrameCount() const;
  // How long a frame stays, in milliseconds.
  int FrameDelay(int frame) const;
  // Starts the canvas over with the background colour (0x00BBGGRR).
  void Reset(Picture& canvas, std::uint32_t backColour) const;
  // Composes frames in order: first the previous frame's disposal, then this frame.
  void ComposeFrame(int frame, Picture& canvas);

 private:
  struct Impl;
  explicit GifAnimation(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
