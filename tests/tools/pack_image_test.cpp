// The pack image the build makes for the installer, checked against the payload folder it was
// made from.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pack/resource_pack.h"
#include "platform/codepage_posix.h"

namespace {

namespace fs = std::filesystem;
using platform::ByteArray;
using platform::Text;

// A file that cannot be opened gives an empty array.
ByteArray ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return ByteArray(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The payload's files as (entry name, content): ANSI names relative to the folder, backslashes.
std::vector<std::pair<Text, ByteArray>> PayloadFiles() {
  std::vector<std::pair<Text, ByteArray>> files;
  const fs::path root = QUENLO_PAYLOAD;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    // Folders and other non-regular items are skipped, since only files become entries.
    if (!item.is_regular_file()) continue;
    // generic_string gives '/' separators whatever the host, before the conversion turns them into
    // the entry name.
    const Text name =
        platform::posix::HostPathToAnsi(fs::relative(item.path(), root).generic_string());
    files.emplace_back(name, ReadHostFile(item.path()));
  }
  return files;
}

// The caller keeps the pack, because the tests also ask it for names and indexes after these
// entries are read.
std::vector<pack::PackEntry> LoadImage(pack::ResourcePack& pack) {
  const ByteArray image = ReadHostFile(QUENLO_PACK_IMAGE);
  pack.LoadFromBytes(image);
  std::vector<pack::PackEntry> entries;
  pack.GetEntries(entries);
  return entries;
}

TEST(PackImage, HoldsEveryPayloadFileByteForByte) {
  pack::ResourcePack pack;
  const auto entries = LoadImage(pack);
  const auto files = PayloadFiles();
  // An empty payload would let the count check below pass with nothing compared.
  ASSERT_FALSE(files.empty());
  // With equal counts, finding every file by name leaves no room for an extra entry in the image.
  ASSERT_EQ(entries.size(), files.size());
  for (const auto& [name, content] : files) {
    SCOPED_TRACE(platform::posix::AnsiToUtf8(name));
    // IndexOfName is 1-based and gives -1 when the name is absent, while entries is 0-based, hence
    // index - 1.
    const std::int32_t index = pack.IndexOfName(name);
    ASSERT_NE(index, -1);
    const auto& entry = entries[static_cast<std::size_t>(index - 1)];
    EXPECT_EQ(entry.size, static_cast<std::int32_t>(content.size()));
    EXPECT_TRUE(entry.data == content);
  }
}

// The sample product: folders first, then names in byte order of the code page; the Chinese
// names are stored as the UTF-16 of what they say.
TEST(PackImage, SampleProductHasTheProductsShape) {
  // The expected names below are the sample product's, so any other payload skips this test.
  if (!QUENLO_PAYLOAD_IS_SAMPLE) GTEST_SKIP() << "a payload of its own was configured";
  pack::ResourcePack pack;
  const auto entries = LoadImage(pack);

  // Each entry pairs its name in code page 936 bytes with the same name as UTF-16 text.
  struct Expected {
    const char* name936;
    const char16_t* name;
  };
  const Expected expected[] = {
      {"TTF\\DejaVuSans-Bold.ttf", u"TTF\\DejaVuSans-Bold.ttf"},
      {"TTF\\DejaVuSans.ttf", u"TTF\\DejaVuSans.ttf"},
      {"TTF\\DejaVuSansMono.ttf", u"TTF\\DejaVuSansMono.ttf"},
      {"TTF\\DejaVuSerif.ttf", u"TTF\\DejaVuSerif.ttf"},
      {"TTF\\\xB1\xEA\xCC\xE2\xB4\xD6\xCC\xE5"
       "B.ttf",
       u"TTF\\标题粗体B.ttf"},
      {"Quenlo.exe", u"Quenlo.exe"},
      {"\xB0\xB4\xC5\xA5\xB6\xAF\xBB\xAD"
       "C.dll",
       u"按钮动画C.dll"},
      {"\xBD\xE7\xC3\xE6\xCD\xBC\xC6\xAC"
       "B.dll",
       u"界面图片B.dll"},
      {"\xCD\xBC\xB1\xEA\xBF\xE2"
       "A.dll",
       u"图标库A.dll"},
  };
  ASSERT_EQ(entries.size(), std::size(expected));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    ByteArray utf16;
    // The loop builds little-endian UTF-16 and pushes the terminating zero before it stops, so
    // u"Q" gives 51 00 00 00, the form in which names are stored.
    for (const char16_t* u = expected[i].name;; ++u) {
      utf16.push_back(static_cast<std::uint8_t>(*u & 0xFF));
      utf16.push_back(static_cast<std::uint8_t>(*u >> 8));
      if (*u == 0) break;
    }
    EXPECT_EQ(entries[i].name, utf16) << "entry " << i + 1;
    // GetNameByIndex is 1-based and returns the code page 936 form.
    EXPECT_EQ(pack.GetNameByIndex(static_cast<std::int32_t>(i + 1)), expected[i].name936);
  }

  // The size test comes first, so data shorter than the magic fails instead of being read past its
  // end.
  const auto startsWith = [](const ByteArray& data, std::initializer_list<int> magic) {
    return data.size() >= magic.size() && std::equal(magic.begin(), magic.end(), data.begin(),
                                                     [](int m, std::uint8_t b) { return m == b; });
  };
  // Entries 0 to 4 are the five TTF fonts; 00 01 00 00 is the TrueType version tag at the start of
  // such a file.
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(startsWith(entries[i].data, {0x00, 0x01, 0x00, 0x00})) << "font " << i + 1;
  }
  // Quenlo.exe follows the fonts at index 5, and an executable starts with MZ.
  EXPECT_TRUE(startsWith(entries[5].data, {'M', 'Z'}));

  // The picture packs are pack images of their own, holding PNG pictures.
  const std::size_t pictures[] = {3, 4, 6};
  // Entries 6 to 8 are the three picture packs in the order of pictures[], whose 1-based indexes
  // are 7 + i.
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& outer = entries[6 + i];
    SCOPED_TRACE(platform::posix::AnsiToUtf8(pack.GetNameByIndex(static_cast<int>(7 + i))));
    pack::ResourcePack inner;
    // Loading into an empty pack through AppendFromBytes reads the nested image as a pack of its
    // own.
    ASSERT_TRUE(inner.AppendFromBytes(outer.data));
    std::vector<pack::PackEntry> images;
    inner.GetEntries(images);
    EXPECT_EQ(images.size(), pictures[i]);
    for (const auto& image : images) {
      // 0x89 'P' 'N' 'G' opens the PNG signature.
      EXPECT_TRUE(startsWith(image.data, {0x89, 'P', 'N', 'G'}));
      EXPECT_EQ(image.size, static_cast<std::int32_t>(image.data.size()));
    }
  }
}

}  // namespace
