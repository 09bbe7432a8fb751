#include "installer/install_folder.h"

#include <gtest/gtest.h>

#include "platform/file.h"
#include "test_support.h"

namespace {

using installer::Text;
using testing_support::ScratchFolder;

TEST(FolderPathOf, EndsInExactlyOneBackslash) {
  const struct {
    Text path, folder;
  } cases[] = {
      {"D:\\Quenlo", "D:\\Quenlo\\"},
      {"D:\\Quenlo\\", "D:\\Quenlo\\"},
      {"", "\\"},
      {"D:", "D:\\"},
      // Only the last byte counts: 81 5C is one character in code page 936, yet its second
      // byte is a backslash, so nothing is added.
      {"D:\\a\x81\x5C", "D:\\a\x81\x5C"},
      {"D:\\\xCD\xBC\xB1\xEA", "D:\\\xCD\xBC\xB1\xEA\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(installer::FolderPathOf(c.path), c.folder) << c.path;
  }
}

TEST(EnsureFolderExists, CreatesTheFolderWithItsMissingParents) {
  ScratchFolder scratch;
  for (const Text& path : {scratch / "a\\b\\Quenlo", scratch / "c\\Quenlo\\"}) {
    EXPECT_NE(installer::EnsureFolderExists(path), 0) << path;
    EXPECT_TRUE(platform::PathIsDirectory(path)) << path;
    EXPECT_NE(installer::EnsureFolderExists(path), 0) << "again: " << path;
  }
  // A Chinese folder name, as written in code page 936.
  const Text chinese = scratch /
                       "\xCD\xBC\xB1\xEA\xBF\xE2"
                       "A";
  EXPECT_NE(installer::EnsureFolderExists(chinese), 0);
  EXPECT_TRUE(platform::PathIsDirectory(chinese));
}

TEST(EnsureFolderExists, FailsOnADriveThatIsNotThere) {
  // Wine maps few letters; Q: is none of the project's.
  if (platform::PathIsDirectory("Q:\\")) GTEST_SKIP() << "drive Q: exists here";
  EXPECT_EQ(installer::EnsureFolderExists("Q:\\Quenlo"), 0);
}

}  // namespace
