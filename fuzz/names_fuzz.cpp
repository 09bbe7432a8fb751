// Fuzz target for the conversions between texts and stored names. A stored name converts without
// reading past its bytes, and only up to its first zero unit; a text converts to a well-formed
// name, and a text that converts without a replacement comes back from that name unchanged.

#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "pack/resource_pack.h"

namespace {

using platform::ByteArray;
using platform::ByteView;
using platform::Text;

constexpr char16_t kReplacement = 0xFFFD;

std::vector<char16_t> Units(const ByteArray& name) {
  std::vector<char16_t> units;
  for (std::size_t i = 0; i + 1 < name.size(); i += 2) {
    units.push_back(static_cast<char16_t>(name[i] | name[i + 1] << 8));
  }
  return units;
}

void CheckNameToText(ByteView name) {
  const Text text = pack::PackNameToText(name);
  fuzz::Check(text.find('\0') == Text::npos, "a converted name holds a zero byte");
  // A lone byte at the end is no unit, and nothing behind the first zero unit is converted.
  fuzz::Check(pack::PackNameToText(name.first(name.size() & ~std::size_t{1})) == text,
              "a lone last byte changed the text");
  for (std::size_t i = 0; i + 1 < name.size(); i += 2) {
    if (name[i] == 0 && name[i + 1] == 0) {
      fuzz::Check(pack::PackNameToText(name.first(i + 2)) == text,
                  "units behind the first zero unit changed the text");
      break;
    }
  }
}

void CheckTextToName(const Text& text) {
  const ByteArray name = pack::TextToPackName(text);
  fuzz::Check(name.size() >= 2 && name.size() % 2 == 0, "a name of odd length");
  const std::vector<char16_t> units = Units(name);
  fuzz::Check(units.back() == 0, "a name without its zero unit");
  bool replaced = false;
  for (std::size_t i = 0; i + 1 < units.size(); ++i) {
    fuzz::Check(units[i] != 0, "a zero unit inside a name");
    replaced = replaced || units[i] == kReplacement;
  }
  fuzz::Check(replaced || pack::PackNameToText(name) == text,
              "a text did not come back from its name");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer hands over exactly size bytes, so a read past them is caught.
  CheckNameToText(ByteView(data, size));
  Text text(reinterpret_cast<const char*>(data), size);
  text.resize(text.find('\0') == Text::npos ? text.size() : text.find('\0'));
  CheckTextToName(text);
  return 0;
}
