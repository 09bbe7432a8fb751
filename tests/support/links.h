#pragma once
// Links made by a test, on the host and under Wine alike.

#include <string>

#include "platform/types.h"

namespace testing_support {

using platform::Text;

enum class LinkTo { Folder, File };

// A symbolic link folder\name to target, taken away again at the end of its scope (the target is
// left alone). target is relative to the link's folder, with backslashes; it need not exist.
// Windows makes it with CreateSymbolicLink (where that is allowed). Under Wine 8 Unix programs
// make it: what Wine's CreateSymbolicLink makes, the rest of Wine does not follow, while a Unix
// link to a folder shows as a reparse point.
class ScopedLink {
 public:
  ScopedLink(const Text& folder, const Text& name, const Text& target, LinkTo kind);
  ~ScopedLink();
  ScopedLink(const ScopedLink&) = delete;
  ScopedLink& operator=(const ScopedLink&) = delete;
  bool made() const { return made_; }

 private:
  Text path_;
  std::string unixPath_;  // set when Unix programs made the link
  bool made_ = false;
};

}  // namespace testing_support
