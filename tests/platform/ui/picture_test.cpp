/*
 * Tests the PNG decoder, picture drawing and GIF animation against fixtures built in memory with
 * libpng and giflib. EncodePng and EncodeGif write the fixtures, and HalfTransparentPng,
 * PngClaimingSize and ThreeFrameGif shape them for each case. DecodePng must give premultiplied
 * 0xAARRGGBB pixels. DrawPicture must blend them over a PixelSurface only inside both the clip and
 * the surface. GifAnimation is driven by Reset, then ComposeFrame in frame order, and each frame's
 * disposal must happen before the next one is drawn. Failed decodes must leave the given Picture
 * as it was, or return null.
 */
#include "platform/ui/picture.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace {

using platform::ByteArray;
using platform::GifAnimation;
using platform::Picture;
using platform::PixelSurface;
using Pixels = std::vector<std::uint32_t>;

// Straight (not premultiplied) RGBA bytes, rows top-down, into a PNG.
ByteArray EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first call only measures the encoded size; the second writes into a buffer of that size. A
  // row stride of 0 means rows packed at width × 4 bytes, and the final resize trims to the bytes
  // actually written.
  EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, rgba.data(), 0, nullptr));
  ByteArray png(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr));
  png.resize(size);
  return png;
}

// left, top, width and height place the frame on the logical screen. indexes holds width × height
// colour indexes, row by row.
struct GifFrame {
  int left, top, width, height;
  std::vector<GifPixelType> indexes;
  int disposal = DISPOSAL_UNSPECIFIED;
  int delay = 0;  // hundredths of a second
  int transparent = NO_TRANSPARENT_COLOR;
};

// Write callback for EGifOpen: appends the bytes to the ByteArray passed as user data and reports
// all of them as written.
int AppendGifBytes(GifFileType* gif, const GifByteType* data, int count) {
  auto& out = *static_cast<ByteArray*>(gif->UserData);
  out.insert(out.end(), data, data + count);
  return count;
}

// A GIF with one global colour table; each frame with its own control block.
ByteArray EncodeGif(int width, int height, const std::vector<GifColorType>& colours,
                    const std::vector<GifFrame>& frames) {
  ByteArray out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendGifBytes, &error);
  EXPECT_NE(gif, nullptr);
  if (!gif) return out;
  // Asks for the GIF89 header, which the graphics control extensions written below belong to.
  EGifSetGifVersion(gif, true);
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  EXPECT_EQ(EGifPutScreenDesc(gif, width, height, 8, 0, map), GIF_OK);
  GifFreeMapObject(map);
  for (const GifFrame& frame : frames) {
    // Fields in order: disposal mode, user input flag, delay in hundredths and transparent index.
    const GraphicsControlBlock control{frame.disposal, false, frame.delay, frame.transparent};
    GifByteType extension[4];
    const auto length = static_cast<int>(EGifGCBToExtension(&control, extension));
    EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, length, extension), GIF_OK);
    EXPECT_EQ(
        EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, false, nullptr),
        GIF_OK);
    // Copied because EGifPutLine takes a non-const pointer. The whole frame goes in one call of
    // width × height indexes.
    std::vector<GifPixelType> indexes = frame.indexes;
    EXPECT_EQ(EGifPutLine(gif, indexes.data(), static_cast<int>(indexes.size())), GIF_OK);
  }
  EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
  return out;
}

// 2 x 2: opaque red, half-transparent orange / transparent with a colour, half-transparent white.
ByteArray HalfTransparentPng() {
  return EncodePng(2, 2,
                   {255, 0, 0, 255, 200, 100, 50, 128,  //
                    10, 20, 30, 0, 255, 255, 255, 128});
}

// The PNG with its header saying width x height; the data stays that of 2 x 2.
ByteArray PngClaimingSize(std::uint32_t width, std::uint32_t height) {
  ByteArray png = HalfTransparentPng();
  // After the 8-byte signature and 4-byte length, the IHDR type sits at 12 and its data starts
  // with big-endian width and height. The CRC at 29 covers the 17 bytes of type and data. It is
  // recomputed so the header still passes its check and only the size disagrees with the pixel
  // data.
  constexpr std::size_t kHeaderType = 12, kWidth = 16, kHeight = 20, kHeaderCrc = 29;
  for (int i = 0; i < 4; ++i) {
    png[kWidth + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    png[kHeight + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
  }
  const auto crc = crc32(0, png.data() + kHeaderType, kHeaderCrc - kHeaderType);
  for (int i = 0; i < 4; ++i) png[kHeaderCrc + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  return png;
}

// Colour indexes of the GIF fixture and the canvas pixels they give.
enum : GifPixelType { kA, kB, kC, kClear };
constexpr std::uint32_t A = 0xFF102030, B = 0xFF405060, C = 0xFF708090;
constexpr std::uint32_t kBackColour = 0x00332211;  // 0x00BBGGRR
constexpr std::uint32_t K = 0xFF112233;            // kBackColour as a canvas pixel

// 3 x 2. Frame 0 paints all A; frame 1 paints B over the right two columns, with a transparent
// pixel at its top right, and is disposed as asked; frame 2 paints C at the bottom left.
ByteArray ThreeFrameGif(int disposal) {
  return EncodeGif(3, 2,
                   {{0x10, 0x20, 0x30}, {0x40, 0x50, 0x60}, {0x70, 0x80, 0x90}, {255, 0, 255}},
                   {{0, 0, 3, 2, {kA, kA, kA, kA, kA, kA}, DISPOSE_DO_NOT, 0},
                    {1, 0, 2, 2, {kB, kClear, kB, kB}, disposal, 7, kClear},
                    {0, 1, 1, 1, {kC}, DISPOSE_DO_NOT, 150}});
}

TEST(Picture, PngDecodesToPremultipliedPixels) {
  Picture picture;
  ASSERT_TRUE(platform::DecodePng(HalfTransparentPng(), picture));
  EXPECT_EQ(picture.width, 2);
  EXPECT_EQ(picture.height, 2);
  // Each colour channel is scaled by alpha/255. For the orange, 200, 100, 50 at alpha 128 become
  // 100, 50, 25, hence 0x80643219. The clear pixel loses its colour entirely.
  EXPECT_EQ(picture.pixels, (Pixels{0xFFFF0000, 0x80643219, 0x00000000, 0x80808080}));
}

TEST(Picture, DrawBlendsOverTheSurfaceInsideClipAndEdges) {
  Picture picture;
  ASSERT_TRUE(platform::DecodePng(HalfTransparentPng(), picture));
  constexpr std::uint32_t G = 0xFF20C0FF;  // the surface before drawing
  // The picture's pixels blended over G; the third one is clear and leaves G.
  constexpr std::uint32_t P0 = 0xFFFF0000, P1 = 0xFF749298, P3 = 0xFF90E0FF;
  struct Case {
    const char* name;
    int x, y, clipLeft, clipTop, clipWidth, clipHeight;
    Pixels surface;
  };
  // x, y and the clip are in surface coordinates on a 3 x 3 surface. In "clip cuts the top and
  // right" only picture pixel (0,1) falls inside the clip, and it is clear, so nothing changes.
  const Case cases[] = {
      {"inside", 1, 1, 0, 0, 3, 3, {G, G, G, G, P0, P1, G, G, P3}},
      {"past the left edge", -1, 0, -5, -5, 20, 20, {P1, G, G, P3, G, G, G, G, G}},
      {"past the top edge", 0, -1, -5, -5, 20, 20, {G, P3, G, G, G, G, G, G, G}},
      {"past the right edge", 2, 1, -5, -5, 20, 20, {G, G, G, G, G, P0, G, G, G}},
      {"past the bottom edge", 1, 2, -5, -5, 20, 20, {G, G, G, G, G, G, G, P0, P1}},
      {"clip cuts the left and bottom", 0, 0, 1, 0, 2, 1, {G, P1, G, G, G, G, G, G, G}},
      {"clip cuts the top and right", 0, 0, 0, 1, 1, 2, {G, G, G, G, G, G, G, G, G}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pixels pixels(9, G);
    platform::DrawPicture(PixelSurface{pixels.data(), 3, 3}, picture, c.x, c.y, c.clipLeft,
                          c.clipTop, c.clipWidth, c.clipHeight);
    EXPECT_EQ(pixels, c.surface);
  }
}

TEST(GifAnimation, DisposesOfTheFrameBeforeDrawingTheNext) {
  struct Case {
    const char* name;
    int disposal;
    Pixels afterFrame2;
  };
  const Case cases[] = {
      {"unspecified", DISPOSAL_UNSPECIFIED, {A, B, A, C, B, B}},
      {"do not dispose", DISPOSE_DO_NOT, {A, B, A, C, B, B}},
      {"background", DISPOSE_BACKGROUND, {A, K, K, C, K, K}},
      {"previous", DISPOSE_PREVIOUS, {A, A, A, C, A, A}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto animation = GifAnimation::Decode(ThreeFrameGif(c.disposal));
    ASSERT_NE(animation, nullptr);
    Picture canvas;
    animation->Reset(canvas, kBackColour);
    // Reset sizes the canvas to the 3 x 2 screen and fills all of it with the background.
    EXPECT_EQ(canvas.pixels, Pixels(6, K));
    animation->ComposeFrame(0, canvas);
    animation->ComposeFrame(1, canvas);
    EXPECT_EQ(canvas.pixels, (Pixels{A, B, A, A, B, B})) << "the transparent pixel keeps A";
    animation->ComposeFrame(2, canvas);
    // Frame 1's disposal acts on its whole 2 x 2 rectangle, including the transparent pixel,
    // before C is drawn. With background the rectangle becomes K; with previous it returns to the
    // all-A canvas left by frame 0.
    EXPECT_EQ(canvas.pixels, c.afterFrame2);
  }
}

TEST(GifAnimation, SizesAndDelaysWithNoDelayShownForATenth) {
  const auto animation = GifAnimation::Decode(ThreeFrameGif(DISPOSE_DO_NOT));
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->Width(), 3);
  EXPECT_EQ(animation->Height(), 2);
  ASSERT_EQ(animation->FrameCount(), 3);
  // A stored delay of 0 gives 100 ms. Other delays are hundredths turned into milliseconds, so 7
  // gives 70 and 150 gives 1500.
  EXPECT_EQ(animation->FrameDelay(0), 100);
  EXPECT_EQ(animation->FrameDelay(1), 70);
  EXPECT_EQ(animation->FrameDelay(2), 1500);
}

TEST(Picture, DecodersRefuseOtherBytesAndKeepThePicture) {
  const ByteArray png = HalfTransparentPng();
  const ByteArray gif = ThreeFrameGif(DISPOSE_DO_NOT);
  struct Case {
    const char* name;
    ByteArray bytes;
  };
  const Case notPng[] = {
      {"empty", {}},
      {"a GIF", gif},
      {"a PNG cut short", ByteArray(png.begin(), png.end() - 20)},
      {"a PNG claiming more pixels than its data holds", PngClaimingSize(1000000, 1000000)}};
  for (const Case& c : notPng) {
    SCOPED_TRACE(c.name);
    // Starts as a known 1 x 1 picture, so any change made by a failed decode shows.
    Picture picture{1, 1, {0xFF010203}};
    EXPECT_FALSE(platform::DecodePng(c.bytes, picture));
    EXPECT_EQ(picture.width, 1);
    EXPECT_EQ(picture.pixels, Pixels{0xFF010203});
  }
  const Case notGif[] = {
      {"empty", {}}, {"a PNG", png}, {"a GIF cut short", ByteArray(gif.begin(), gif.end() - 6)}};
  for (const Case& c : notGif) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GifAnimation::Decode(c.bytes), nullptr);
  }
}

}  // namespace
