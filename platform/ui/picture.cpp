// Picture decoding through libpng and giflib, and composing in plain pixel arithmetic: no system
// calls, so the host builds and tests it too.

#include "platform/ui/picture.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>

namespace platform {

namespace {

// Deflate expands at most 1032 to 1 and a PNG pixel takes at least one bit of the inflated rows,
// so a header claiming more pixels than this per input byte lies about what the data holds.
constexpr std::uint64_t kMostPngPixelsPerByte = 8 * 1032;

// Scales each colour channel by the pixel's own alpha, rounding to nearest, so that composing can
// add the source without multiplying it again. For example, 0x80FF0000 has alpha 128, and red
// becomes (255 * 128 + 127) / 255 = 128, giving 0x80800000. Opaque pixels return unchanged, and
// fully transparent ones collapse to 0.
std::uint32_t Premultiply(std::uint32_t pixel) {
  const std::uint32_t alpha = pixel >> 24;
  if (alpha == 255) return pixel;
  if (alpha == 0) return 0;
  auto scale = [alpha](std::uint32_t channel) { return (channel * alpha + 127) / 255; };
  return (alpha << 24) | (scale((pixel >> 16) & 0xFF) << 16) | (scale((pixel >> 8) & 0xFF) << 8) |
         scale(pixel & 0xFF);
}

}  // namespace

bool DecodePng(ByteView bytes, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  // The size check runs on the header alone, before any pixel buffer is allocated. A 100-byte
  // input, for example, may claim at most 825,600 pixels.
  if (std::uint64_t{image.width} * image.height > kMostPngPixelsPerByte * bytes.size()) {
    png_image_free(&image);
    return false;
  }
  // BGRA byte order makes each pixel read as 0xAARRGGBB on a little-endian host, which is the
  // layout Picture promises.
  image.format = PNG_FORMAT_BGRA;
  Picture decoded;
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  decoded.pixels.resize(std::size_t{image.width} * image.height);
  // A row stride of 0 lets libpng use the packed width, which matches the buffer sized just above.
  if (!png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  for (auto& pixel : decoded.pixels) pixel = Premultiply(pixel);
  // The caller's picture is replaced only after a full decode, so on any false return it keeps its
  // old contents.
  picture = std::move(decoded);
  return true;
}

std::uint32_t OpaquePixel(std::uint32_t colour) {
  // Swaps red and blue from 0x00BBGGRR and forces alpha to 255. For example, 0x00336699 becomes
  // 0xFF996633.
  return 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

void FillSurface(PixelSurface surface, int left, int top, int width, int height,
                 std::uint32_t pixel) {
  // The rectangle is clipped to the surface. With left -5 and width 10 on a surface 8 wide, only
  // columns 0 to 4 are filled. A negative or zero width fills nothing, because the count is
  // floored at 0.
  const int x0 = std::max(left, 0), y0 = std::max(top, 0);
  const int x1 = std::min(left + width, surface.width);
  const int y1 = std::min(top + height, surface.height);
  for (int y = y0; y < y1; ++y) {
    std::fill_n(surface.pixels + std::size_t(y) * surface.width + x0, std::max(x1 - x0, 0), pixel);
  }
}

void DrawPicture(PixelSurface surface, const Picture& picture, int x, int y, int clipLeft,
                 int clipTop, int clipWidth, int clipHeight) {
  // The drawn span is the intersection of the picture, the clip rectangle and the surface. This
  // keeps every column - x and row - y inside the picture.
  const int x0 = std::max({x, clipLeft, 0});
  const int y0 = std::max({y, clipTop, 0});
  const int x1 = std::min({x + picture.width, clipLeft + clipWidth, surface.width});
  const int y1 = std::min({y + picture.height, clipTop + clipHeight, surface.height});
  for (int row = y0; row < y1; ++row) {
    const std::uint32_t* from = picture.pixels.data() + std::size_t(row - y) * picture.width;
    std::uint32_t* to = surface.pixels + std::size_t(row) * surface.width;
    for (int column = x0; column < x1; ++column) {
      const std::uint32_t source = from[column - x];
      const std::uint32_t alpha = source >> 24;
      if (alpha == 255) {
        to[column] = source;
      } else if (alpha != 0) {
        const std::uint32_t back = to[column];
        auto mix = [&](int shift) {
          const std::uint32_t s = (source >> shift) & 0xFF, d = (back >> shift) & 0xFF;
          // Source plus the destination weighted by the remaining coverage, capped at 255. For
          // example, s 64, alpha 128 and d 200 give 64 + (200 * 127 + 127) / 255 = 64 + 100 = 164.
          return std::min<std::uint32_t>(s + (d * (255 - alpha) + 127) / 255, 255) << shift;
        };
        to[column] = 0xFF000000u | mix(16) | mix(8) | mix(0);
      }
    }
  }
}

// Holds the fully read GIF and the per-frame control blocks, indexed like SavedImages. It also
// keeps the background pixel that Reset sets and that ComposeFrame fills with.
struct GifAnimation::Impl {
  GifFileType* file = nullptr;
  std::vector<GraphicsControlBlock> controls;
  std::uint32_t backPixel = 0;
  Picture saved;  // the canvas before a frame whose disposal restores it

  ~Impl() {
    if (file) {
      int error = 0;
      DGifCloseFile(file, &error);
    }
  }
};

namespace {

struct GifSource {
  ByteView bytes;
  std::size_t position = 0;
};

int ReadGifBytes(GifFileType* file, GifByteType* out, int count) {
  auto* source = static_cast<GifSource*>(file->UserData);
  // Never reads past the end. A short or exhausted input returns fewer bytes than asked, down to
  // 0, and a negative count is read as 0.
  const std::size_t left = source->bytes.size() - source->position;
  const std::size_t n = std::min(left, static_cast<std::size_t>(std::max(count, 0)));
  // An empty input has no data pointer, which memcpy may not be given even for no bytes.
  std::ranges::copy(source->bytes.subspan(source->position, n), out);
  source->position += n;
  return static_cast<int>(n);
}

}  // namespace

GifAnimation::GifAnimation(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GifAnimation::~GifAnimation() = default;

std::unique_ptr<GifAnimation> GifAnimation::Decode(ByteView bytes) {
  GifSource source{bytes};
  int error = 0;
  // From here on, each early return destroys impl, and its destructor closes the giflib handle.
  auto impl = std::make_unique<Impl>();
  impl->file = DGifOpen(&source, ReadGifBytes, &error);
  if (!impl->file) return nullptr;
  // Everything is read here, so the source need not outlive this call.
  if (DGifSlurp(impl->file) != GIF_OK || impl->file->ImageCount < 1 || impl->file->SWidth < 1 ||
      impl->file->SHeight < 1) {
    return nullptr;
  }
  // The source lives on this function's stack, so the handle must not keep pointing at it.
  impl->file->UserData = nullptr;
  impl->controls.resize(static_cast<std::size_t>(impl->file->ImageCount));
  for (int i = 0; i < impl->file->ImageCount; ++i) {
    GraphicsControlBlock& control = impl->controls[static_cast<std::size_t>(i)];
    // Defaults are set first, so a frame without control data has unspecified disposal, a delay of
    // 0 and no transparent index.
    control = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    DGifSavedExtensionToGCB(impl->file, i, &control);
  }
  return std::unique_ptr<GifAnimation>(new GifAnimation(std::move(impl)));
}

int GifAnimation::Width() const { return impl_->file->SWidth; }
int GifAnimation::Height() const { return impl_->file->SHeight; }
int GifAnimation::FrameCount() const { return impl_->file->ImageCount; }

int GifAnimation::FrameDelay(int frame) const {
  const int hundredths = impl_->controls[static_cast<std::size_t>(frame)].DelayTime;
  // A delay of 0 would spin; viewers show such frames for a tenth of a second.
  return hundredths > 0 ? hundredths * 10 : 100;
}

void GifAnimation::Reset(Picture& canvas, std::uint32_t backColour) const {
  // The background pixel is stored for ComposeFrame, which uses it to clear frame 0 and for
  // background disposal.
  impl_->backPixel = OpaquePixel(backColour);
  canvas.width = Width();
  canvas.height = Height();
  canvas.pixels.assign(std::size_t(canvas.width) * canvas.height, impl_->backPixel);
}

void GifAnimation::ComposeFrame(int frame, Picture& canvas) {
  const GifFileType* file = impl_->file;
  // A canvas of the wrong size is rebuilt filled with the background, so the indexing below stays
  // inside the buffer.
  if (canvas.width != Width() || canvas.height != Height() ||
      canvas.pixels.size() != std::size_t(Width()) * Height()) {
    canvas.width = Width();
    canvas.height = Height();
    canvas.pixels.assign(std::size_t(canvas.width) * canvas.height, impl_->backPixel);
  }
  PixelSurface surface{canvas.pixels.data(), canvas.width, canvas.height};
  if (frame == 0) {
    std::fill(canvas.pixels.begin(), canvas.pixels.end(), impl_->backPixel);
  } else {
    const SavedImage& previous = file->SavedImages[frame - 1];
    // Undoes the previous frame according to its own disposal mode. Background disposal clears
    // only that frame's rectangle. Restoring copies the saved canvas back, and only when the sizes
    // match. Any other mode leaves the canvas as drawn.
    switch (impl_->controls[static_cast<std::size_t>(frame - 1)].DisposalMode) {
      case DISPOSE_BACKGROUND:
        FillSurface(surface, previous.ImageDesc.Left, previous.ImageDesc.Top,
                    previous.ImageDesc.Width, previous.ImageDesc.Height, impl_->backPixel);
        break;
      case DISPOSE_PREVIOUS:
        if (impl_->saved.pixels.size() == canvas.pixels.size()) canvas.pixels = impl_->saved.pixels;
        break;
      default:
        break;
    }
  }

  const GraphicsControlBlock& control = impl_->controls[static_cast<std::size_t>(frame)];
  // Saved before this frame draws, so the next call can restore the canvas as it was underneath
  // this frame.
  if (control.DisposalMode == DISPOSE_PREVIOUS) impl_->saved = canvas;

  const SavedImage& image = file->SavedImages[frame];
  const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : file->SColorMap;
  if (!map || !image.RasterBits) return;
  const GifImageDesc& desc = image.ImageDesc;
  for (int y = 0; y < desc.Height; ++y) {
    const int canvasY = desc.Top + y;
    if (canvasY < 0 || canvasY >= canvas.height) continue;
    const GifByteType* row = image.RasterBits + std::size_t(y) * desc.Width;
    std::uint32_t* to = canvas.pixels.data() + std::size_t(canvasY) * canvas.width;
    for (int x = 0; x < desc.Width; ++x) {
      const int canvasX = desc.Left + x;
      const int index = row[x];
      // Skips pixels that fall off the canvas, transparent indices and indices past the colour
      // map, leaving the canvas pixel showing through.
      if (canvasX < 0 || canvasX >= canvas.width || index == control.TransparentColor ||
          index >= map->ColorCount) {
        continue;
      }
      const GifColorType& colour = map->Colors[index];
      to[canvasX] = 0xFF000000u | (std::uint32_t{colour.Red} << 16) |
                    (std::uint32_t{colour.Green} << 8) | colour.Blue;
    }
  }
}

}  // namespace platform
