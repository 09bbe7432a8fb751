/*
 * Checks the pack the installer carries in three ways. It must be a read-only view inside the
 * loaded program image, returned at the same address on each call. It must be byte for byte the
 * image file the build wrote, which is read through Wine's Z: drive, and the test is skipped when
 * that file cannot be read. It must also load as a resource pack whose entries' sizes match their
 * data and that includes an executable named Quenlo.exe.
 */
#include "installer/embedded_pack.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "pack/resource_pack.h"
#include "platform/file.h"

namespace {

using platform::ByteArray;
using platform::Text;

// The image file the build embedded, seen through Wine's drive Z: (the host's root folder).
Text BuiltImagePath() {
  // QUENLO_PACK_IMAGE is a string literal joined to "Z:" at compile time; for example
  // "/out/x.pack" becomes "Z:\out\x.pack" after the loop below.
  Text path = "Z:" QUENLO_PACK_IMAGE;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

TEST(EmbeddedPack, IsAViewIntoTheProgramsReadOnlyData) {
  const platform::ByteView image = installer::EmbeddedPack();
  ASSERT_GT(image.size(), 36u);

  const auto* base = reinterpret_cast<const std::uint8_t*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  // e_lfanew is the offset of the NT headers from the base, and SizeOfImage covers the whole
  // mapped program, so both ends of the view must fall in that span.
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  EXPECT_GE(image.data(), base);
  EXPECT_LE(image.data() + image.size(), base + nt->OptionalHeader.SizeOfImage);

  MEMORY_BASIC_INFORMATION info{};
  ASSERT_NE(VirtualQuery(image.data(), &info, sizeof info), 0u);
  // VirtualQuery reports the protection of the page holding the view's first byte.
  EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_READONLY));

  // The same pointer every time: nothing is copied per call.
  EXPECT_EQ(installer::EmbeddedPack().data(), image.data());
}

TEST(EmbeddedPack, HoldsTheImageTheBuildMade) {
  const platform::ByteView image = installer::EmbeddedPack();
  bool read = false;
  const ByteArray built = platform::ReadFileBytes(BuiltImagePath(), &read);
  if (!read) GTEST_SKIP() << "the build folder is not reachable as " << BuiltImagePath();
  EXPECT_TRUE(ByteArray(image.begin(), image.end()) == built);
}

TEST(EmbeddedPack, LoadsToTheProductsEntries) {
  pack::ResourcePack pack;
  EXPECT_TRUE(pack.LoadFromBytes(installer::EmbeddedPack()));
  std::vector<pack::PackEntry> entries;
  pack.GetEntries(entries);
  ASSERT_FALSE(entries.empty());
  for (const auto& entry : entries) {
    // The size each entry records must equal the number of bytes it holds.
    EXPECT_EQ(entry.size, static_cast<std::int32_t>(entry.data.size()));
  }
  // The program the installer starts is among them.
  const std::int32_t program = pack.IndexOfName("Quenlo.exe");
  ASSERT_NE(program, -1);
  const ByteArray exe = pack.GetDataByIndex(program);
  // Every Windows executable starts with the two-byte 'MZ' DOS signature.
  ASSERT_GE(exe.size(), 2u);
  EXPECT_EQ(exe[0], 'M');
  EXPECT_EQ(exe[1], 'Z');
}

}  // namespace
