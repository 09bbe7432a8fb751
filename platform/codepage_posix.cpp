// The host behaves like a Chinese Windows: its ANSI code page is 936, converted with iconv.

#include "platform/codepage_posix.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"

namespace platform {
namespace {

// The code page number under which IconvName accepts UTF-8.
constexpr std::uint32_t kUtf8CodePage = 65001;

const char* IconvName(std::uint32_t codePage) {
  // kAnsiCodePage is first resolved through AnsiCodePage, 936 here, so it maps to CP936. Any code
  // page not listed yields nullptr, which every caller treats as failure.
  if (codePage == kAnsiCodePage) codePage = AnsiCodePage();
  switch (codePage) {
    case kChineseCodePage:
      return "CP936";
    case 1252:
      return "CP1252";
    case kUtf8CodePage:
      return "UTF-8";
    default:
      return nullptr;
  }
}

// Owns one iconv descriptor. A failed iconv_open leaves the (iconv_t)-1 value that ok() tests, and
// the destructor closes only a descriptor that opened. Copying is deleted so the descriptor is
// closed once.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of in; an input sequence that does not convert is skipped by `skip` bytes and
  // `replacement` is written instead.
  std::string Run(const char* in, std::size_t inLeft, std::size_t skip,
                  const std::string& replacement) {
    std::string out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[4096];
    auto* src = const_cast<char*>(in);
    while (inLeft > 0) {
      char* dst = buffer;
      std::size_t dstLeft = sizeof buffer;
      std::size_t rc = iconv(cd_, &src, &inLeft, &dst, &dstLeft);
      // Appends what was converted before looking at the result, because iconv advances dst even
      // when it stops with an error; those bytes would otherwise be lost.
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (rc != static_cast<std::size_t>(-1)) continue;
      // E2BIG only means the 4096-byte buffer filled. Its contents are already appended, so the
      // loop continues with an empty buffer from where iconv stopped.
      if (errno == E2BIG) continue;
      // EILSEQ or a sequence cut at the end: replace and step over it.
      std::size_t step = skip < inLeft ? skip : inLeft;
      src += step;
      inLeft -= step;
      out += replacement;
      // Returns the descriptor to its initial state so that the bytes after the replaced sequence
      // convert as if they started fresh.
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  iconv_t cd_;
};

// Opening a descriptor costs more than a short conversion, and paths are converted once per file
// touched; so each thread keeps the few descriptors it has used. Run resets their state.
Converter& CachedConverter(const char* to, const char* from) {
  struct Slot {
    std::string to, from;
    std::unique_ptr<Converter> converter;
  };
  // One list per thread, so descriptors, which carry conversion state, are never used by two
  // threads and need no lock. A pair whose descriptor failed to open is kept too, and Convert
  // keeps returning empty for it.
  thread_local std::vector<Slot> slots;
  for (Slot& slot : slots) {
    if (slot.to == to && slot.from == from) return *slot.converter;
  }
  // The converter lives behind a unique_ptr, so references returned earlier stay valid when this
  // push_back reallocates the vector.
  slots.push_back({to, from, std::make_unique<Converter>(to, from)});
  return *slots.back().converter;
}

std::string Convert(const char* to, const char* from, const char* in, std::size_t size,
                    std::size_t skip, const std::string& replacement) {
  Converter& converter = CachedConverter(to, from);
  if (!converter.ok()) return {};
  return converter.Run(in, size, skip, replacement);
}

}  // namespace

std::uint32_t AnsiCodePage() { return kChineseCodePage; }

std::int32_t MultiByteToWideChar(std::uint32_t codePage, const char* text, char16_t* out,
                                 std::int32_t outUnits) {
  const char* name = IconvName(codePage);
  if (name == nullptr || text == nullptr) return 0;
  // iconv produces UTF-16LE as byte pairs, so the replacement is given as bytes in that order. A
  // skip of 1 steps over a bad ANSI sequence one byte at a time.
  static const std::string kReplacement("\xFD\xFF", 2);  // U+FFFD, little-endian
  std::string utf16 = Convert("UTF-16LE", name, text, std::strlen(text), 1, kReplacement);
  // Two bytes per unit, plus one unit for the terminator: three converted characters give 6 bytes
  // and a result of 4.
  const auto units = static_cast<std::int32_t>(utf16.size() / 2 + 1);
  // A null buffer or a zero size only asks for the size; nothing is written.
  if (out == nullptr || outUnits == 0) return units;
  // A buffer too small for text and terminator fails with 0 and is left untouched.
  if (outUnits < units) return 0;
  for (std::int32_t i = 0; i + 1 < units; ++i) {
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(utf16[2 * i]) |
                                   (static_cast<unsigned char>(utf16[2 * i + 1]) << 8));
  }
  out[units - 1] = 0;
  return units;
}

std::int32_t WideCharToMultiByte(std::uint32_t codePage, const char16_t* units, char* out,
                                 std::int32_t outBytes) {
  const char* name = IconvName(codePage);
  if (name == nullptr || units == nullptr) return 0;
  std::string utf16;
  // Serialises the units before the zero unit as UTF-16LE bytes, low byte first. The skip of 2
  // below then steps over exactly one unit that does not convert.
  for (const char16_t* u = units; *u != 0; ++u) {
    utf16.push_back(static_cast<char>(*u & 0xFF));
    utf16.push_back(static_cast<char>(*u >> 8));
  }
  std::string bytes = Convert(name, "UTF-16LE", utf16.data(), utf16.size(), 2, "?");
  const auto needed = static_cast<std::int32_t>(bytes.size() + 1);
  if (out == nullptr || outBytes == 0) return needed;
  if (outBytes < needed) return 0;
  std::memcpy(out, bytes.data(), bytes.size());
  out[bytes.size()] = '\0';
  return needed;
}

namespace posix {

std::string AnsiToUtf8(const Text& text) {
  const char* name = IconvName(kAnsiCodePage);
  return Convert("UTF-8", name, text.data(), text.size(), 1, "?");
}

Text Utf8ToAnsi(const std::string& text) {
  const char* name = IconvName(kAnsiCodePage);
  return Convert(name, "UTF-8", text.data(), text.size(), 1, "?");
}

Text HostPathToAnsi(const std::string& hostPath) {
  Text path = Utf8ToAnsi(hostPath);
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::string AnsiToHostPath(const Text& path) {
  std::string out = AnsiToUtf8(path);
  // Replaces after converting: in UTF-8 a 0x5C byte is always a backslash, while in the CP936 text
  // it can be the second byte of a double-byte character.
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

}  // namespace posix
}  // namespace platform
