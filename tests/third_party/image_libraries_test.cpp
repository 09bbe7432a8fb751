// The image libraries built for the target decode real files.

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Rgb = std::array<std::uint8_t, 3>;

// 2x2, 8-bit RGBA: red, green / blue, white at half alpha.
constexpr std::uint8_t kPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72,
    0xB6, 0x0D, 0x24, 0x00, 0x00, 0x00, 0x13, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0xF8,
    0xCF, 0xC0, 0xF0, 0x1F, 0x0C, 0x81, 0x34, 0x08, 0x34, 0x00, 0x00, 0x49, 0x49, 0x09, 0x78,
    0x9C, 0x51, 0x17, 0x92, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60,
    0x82};

// 2x2 with a four-colour table: red, green / blue, white.
constexpr std::uint8_t kGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0xF1, 0x03, 0x00,
    0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x21,
    0xF9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x02,
    0x00, 0x02, 0x00, 0x00, 0x02, 0x03, 0x44, 0x34, 0x05, 0x00, 0x3B};

// Checks that the built libpng decodes the embedded PNG to straight RGBA bytes, alpha included.
TEST(ImageLibraries, PngDecodesPixelsWithAlpha) {
  png_image image;
  // The simplified libpng API needs the image structure zeroed apart from its version.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, kPng, sizeof kPng)) << image.message;
  // Set after begin_read, which fills in the file's own format; this asks for RGBA output instead.
  image.format = PNG_FORMAT_RGBA;
  ASSERT_EQ(image.width, 2u);
  ASSERT_EQ(image.height, 2u);
  // PNG_IMAGE_SIZE gives the byte count for the chosen format. A stride of 0 below means packed
  // rows.
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << image.message;
  EXPECT_EQ(pixels, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255,  //
                                               0, 0, 255, 255, 255, 255, 255, 128}));
}

// A read cursor over a byte array, handed to giflib as user data.
struct Memory {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
};

int ReadMemory(GifFileType* gif, GifByteType* out, int count) {
  auto& memory = *static_cast<Memory*>(gif->UserData);
  // Copies no more than what remains, so a read near the end returns fewer bytes than asked.
  const std::size_t n = std::min(static_cast<std::size_t>(count), memory.size - memory.at);
  std::memcpy(out, memory.data + memory.at, n);
  memory.at += n;
  return static_cast<int>(n);
}

TEST(ImageLibraries, GifDecodesIndexedPixels) {
  Memory memory{kGif, sizeof kGif};
  int error = 0;
  GifFileType* gif = DGifOpen(&memory, ReadMemory, &error);
  ASSERT_NE(gif, nullptr) << GifErrorString(error);
  // DGifSlurp reads every frame into SavedImages.
  ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  ASSERT_EQ(gif->ImageCount, 1);
  ASSERT_EQ(gif->SWidth, 2);
  ASSERT_EQ(gif->SHeight, 2);
  const SavedImage& frame = gif->SavedImages[0];
  // A frame's own colour table takes precedence over the global one.
  const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
  ASSERT_NE(map, nullptr);
  std::vector<Rgb> pixels;
  // The 2 x 2 frame's four indexes, row by row, are looked up in the colour table.
  for (int i = 0; i < 4; ++i) {
    const GifColorType& c = map->Colors[frame.RasterBits[i]];
    pixels.push_back({c.Red, c.Green, c.Blue});
  }
  EXPECT_EQ(pixels, (std::vector<Rgb>{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}));
  EXPECT_EQ(DGifCloseFile(gif, &error), GIF_OK);
}

}  // namespace
