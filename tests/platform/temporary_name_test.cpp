#include "platform/temporary_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "platform/file.h"
#include "test_support.h"

namespace {

using platform::Text;
using testing_support::Bytes;
using testing_support::ScratchFolder;

// A target at the packer's longest path leaves exactly this much room for the temporary name.
TEST(TemporaryName, IsThePathFollowedByTenUnits) {
  const Text path = "D:\\Quenlo\\TTF\\\xD6\xD0.ttf";  // 中.ttf
  const Text first = platform::TemporaryNameBeside(path, platform::NextTemporaryAttempt());
  const Text second = platform::TemporaryNameBeside(path, platform::NextTemporaryAttempt());
  for (const Text& name : {first, second}) {
    ASSERT_EQ(name.size(), path.size() + platform::kTemporaryNameExtra) << name;
    EXPECT_EQ(name.substr(0, path.size()), path);
    EXPECT_TRUE(std::regex_match(name.substr(path.size()), std::regex(R"(\.~[0-9a-f]{8})")))
        << name;
  }
  EXPECT_NE(first, second);
}

// Names left by another process or a crashed run are passed over and left alone; when every try
// finds its name taken, the target stays as it was.
TEST(TemporaryName, ReplacePassesOverTakenNames) {
  struct Case {
    int taken;
    bool replaced;
  };
  for (const Case c : {Case{3, true}, Case{platform::kTemporaryNameTries, false}}) {
    ScratchFolder folder;
    const Text path = folder / "target.txt";
    ASSERT_TRUE(platform::WriteFileBytes(path, Bytes("old")));
    const std::uint32_t next = platform::NextTemporaryAttempt() + 1;
    std::vector<std::string> expected{"target.txt"};
    for (int i = 0; i < c.taken; ++i) {
      const Text taken = platform::TemporaryNameBeside(path, next + static_cast<std::uint32_t>(i));
      ASSERT_TRUE(platform::WriteFileBytes(taken, Bytes("other")));
      expected.push_back(taken.substr(folder.path().size() + 1));
    }
    EXPECT_EQ(platform::ReplaceFileBytes(path, Bytes("new")), c.replaced) << c.taken;
    EXPECT_EQ(platform::ReadFileBytes(path), Bytes(c.replaced ? "new" : "old")) << c.taken;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(testing_support::ListFolder(folder.path()), expected) << c.taken;
    for (std::size_t i = 1; i < expected.size(); ++i) {
      EXPECT_EQ(platform::ReadFileBytes(folder / expected[i]), Bytes("other")) << expected[i];
    }
  }
}

}  // namespace
