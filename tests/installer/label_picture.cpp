// For the GUI test: what the caption strip looks like with a given version text. The skin kit
// draws the text, as for the strip's label (in 微软雅黑, in the label's rectangle), onto a
// picture of the strip without it:
//   label_picture.exe STRIP.png OUT.bmp TEXT LEFT TOP WIDTH HEIGHT
// Paths are Windows paths; OUT is a 24-bit bitmap.

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/ui/back_buffer.h"
#include "platform/ui/picture.h"
#include "platform/ui/skin_kit.h"

namespace {

bool WriteBitmap(const char* path, const std::uint32_t* pixels, int width, int height) {
  const int stride = (width * 3 + 3) & ~3;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;  // bottom-up rows
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + static_cast<DWORD>(stride * height);
  std::vector<std::uint8_t> bytes(file.bfSize);
  std::memcpy(bytes.data(), &file, sizeof(file));
  std::memcpy(bytes.data() + sizeof(file), &info, sizeof(info));
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bytes.data() + file.bfOffBits + std::size_t(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = pixels[std::size_t(y) * width + x];
      row[x * 3] = pixel & 0xFF;
      row[x * 3 + 1] = (pixel >> 8) & 0xFF;
      row[x * 3 + 2] = (pixel >> 16) & 0xFF;
    }
  }
  return platform::ReplaceFileBytes(path, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) return 2;
  const int left = std::atoi(argv[4]), top = std::atoi(argv[5]);
  const RECT label{left, top, left + std::atoi(argv[6]), top + std::atoi(argv[7])};
  platform::Picture strip;
  if (!platform::DecodePng(platform::ReadFileBytes(argv[1]), strip)) return 1;

  // A 32-bit top-down DIB with a memory DC, as the window layer paints into.
  BITMAPINFO info = platform::TopDownBitmapInfo(strip.width, strip.height);
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dc || !bitmap) return 1;
  HGDIOBJ previous = SelectObject(dc, bitmap);
  std::memcpy(bits, strip.pixels.data(), strip.pixels.size() * sizeof(std::uint32_t));

  const std::string text = argv[3];
  platform::skin_kit::DrawLabelText(dc, label, L"微软雅黑", std::wstring(text.begin(), text.end()));
  GdiFlush();
  const bool written =
      WriteBitmap(argv[2], static_cast<const std::uint32_t*>(bits), strip.width, strip.height);
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
  platform::skin_kit::Stop();
  return written ? 0 : 1;
}
