// The image against the folder's listing: what changed between the two is named.

#include "tools/listing_match.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/codepage_posix.h"

namespace {

namespace fs = std::filesystem;

// Listed, then changed before the walk read them, as by a program writing into the folder while
// it is packed: only the file left alone passes.
TEST(CompareWithListing, NamesEveryFileThatChangedBetweenListingAndReading) {
  // The process id in the name keeps parallel runs apart, and remove_all clears what an earlier
  // run left.
  const fs::path folder = fs::temp_directory_path() / ("listing_match_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "sub");
  const auto put = [&](const char* name, const char* content) {
    std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << content;
  };
  put("kept.txt", "same");
  put("emptied.txt", "full");
  put("sub/grown.txt", "ab");
  put("removed.txt", "x");

  tools::Listing listing = tools::ListFolder(folder);
  // CompareWithListing keys listed files by units, so each item gets the pack-name units of its
  // relative path before any comparison.
  for (tools::Item& item : listing.items) item.units = tools::NameUnits(item.relative);
  const auto compare = [&] {
    pack::ResourcePack pack;
    // The base is the folder's ANSI form ending in a backslash, the form AddFolder is given.
    platform::Text base = platform::posix::HostPathToAnsi(folder.string()) + "\\";
    EXPECT_TRUE(pack.InitFromTemplate());
    pack.AddFolder(base);
    // Entry 1 is removed after the folder is added; the empty result of the first compare shows
    // that what remains is just the folder's files.
    EXPECT_TRUE(pack.RemoveByIndex(1));
    std::vector<std::string> named;
    for (const tools::Mismatch& mismatch : tools::CompareWithListing(pack, listing)) {
      named.push_back(mismatch.path + ": " + mismatch.message);
    }
    return named;
  };
  // Nothing has changed yet, so the image matches the listing exactly.
  EXPECT_EQ(compare(), std::vector<std::string>{});

  // An emptied file shows up as absent from the image rather than as a size change, as the
  // expected message below says.
  put("emptied.txt", "");
  put("sub/grown.txt", "abc");
  fs::remove(folder / "removed.txt");
  put("appeared.txt", "new");
  const std::string again = " while the folder was packed; build again";
  // The messages come sorted by path, so appeared.txt leads and sub/grown.txt comes last.
  EXPECT_EQ(compare(),
            (std::vector<std::string>{
                "appeared.txt: it appeared" + again,
                "emptied.txt: it was listed with 4 bytes but is not in the image: it was emptied, "
                "removed or could not be read" +
                    again,
                "removed.txt: it was listed with 1 bytes but is not in the image: it was emptied, "
                "removed or could not be read" +
                    again,
                "sub/grown.txt: it was 2 bytes when listed and 3 when read: it changed" + again,
            }));
  fs::remove_all(folder);
}

}  // namespace
