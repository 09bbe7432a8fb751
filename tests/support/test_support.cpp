/*
 * Implements the helpers the tests share: scratch folders under a chosen root, a folder search and
 * listing, a read-only switch and an event counter. Paths arrive as ANSI text with backslashes;
 * SystemPath turns them into host filesystem paths, through the code page conversion on POSIX.
 * EventCounter installs its own event pump for its lifetime and restores the previous one when
 * destroyed. Nested counters must therefore end in reverse order of creation.
 */
#include "test_support.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/events.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "platform/codepage_posix.h"
#endif

namespace testing_support {
namespace {

// QUENLO_TEST_ROOT picks where scratch folders go (an ANSI path with backslashes).
Text ScratchRoot() {
  // An unset or empty variable falls back to the system's temporary folder.
  if (const char* root = std::getenv("QUENLO_TEST_ROOT"); root != nullptr && *root != '\0') {
    return root;
  }
#ifdef _WIN32
  char buffer[MAX_PATH + 1] = {};
  DWORD n = GetTempPathA(MAX_PATH, buffer);
  Text root(buffer, n);
  // The trailing backslash from GetTempPathA is dropped, so joining with "\\" gives single
  // separators.
  if (!root.empty() && root.back() == '\\') root.pop_back();
  return root;
#else
  return platform::posix::HostPathToAnsi(std::filesystem::temp_directory_path().string());
#endif
}

std::filesystem::path SystemPath(const Text& path) {
#ifdef _WIN32
  return std::filesystem::path(path);
#else
  return std::filesystem::path(platform::posix::AnsiToHostPath(path));
#endif
}

}  // namespace

ScratchFolder::ScratchFolder() {
  static std::atomic<unsigned> counter{0};
  // The clock stamp keeps runs apart, and the per-process counter keeps apart folders made within
  // the same tick.
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  path_ =
      ScratchRoot() + "\\quenlo-test-" + std::to_string(stamp) + "-" + std::to_string(counter++);
  // The throwing overload is used, so a folder that cannot be made fails the test at construction.
  std::filesystem::create_directories(SystemPath(path_));
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  const auto root = SystemPath(path_);
  // Read-only files made by a test must not keep their folder alive.
  for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Errors are ignored at every step, so removal proceeds as far as it can.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(root, ignored);
}

std::vector<Text> SearchFolder(const Text& folder, platform::FindFilter filter) {
  std::vector<Text> names;
  platform::FindState state;
  const Text pattern = folder + "\\*.*";
  // The first call passes the pattern to start a search; later calls pass nullptr to continue it.
  // An empty name ends the loop.
  for (Text name = platform::FindFile(state, &pattern, filter); !name.empty();
       name = platform::FindFile(state, nullptr, filter)) {
    names.push_back(name);
  }
  return names;
}

void MakeReadOnly(const Text& path) {
  std::filesystem::permissions(SystemPath(path),
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
}

std::vector<std::string> ListFolder(const Text& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(SystemPath(path))) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

EventCounter::EventCounter(std::function<void()> during) {
  // The lambda holds this, which stays valid because the counter cannot be copied and the
  // destructor puts the previous pump back.
  previous_ = platform::SetEventPump([this, during = std::move(during)] {
    ++count_;
    if (during) during();
  });
}

EventCounter::~EventCounter() { platform::SetEventPump(std::move(previous_)); }

}  // namespace testing_support
