#pragma once
// Small helpers shared by the tests: byte literals, a scratch folder, and an event counter.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/types.h"

namespace testing_support {

using platform::ByteArray;
using platform::Text;

inline ByteArray Bytes(std::initializer_list<int> values) {
  ByteArray out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

inline ByteArray Bytes(const std::string& text) { return ByteArray(text.begin(), text.end()); }

// A fresh folder, removed with its content at the end of the test. Its path is an ANSI text with
// backslashes and no trailing backslash.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const Text& path() const { return path_; }
  Text operator/(const Text& relative) const { return path_ + "\\" + relative; }

 private:
  Text path_;
};

// Every name a folder search over folder\*.* returns for the filter, in the order returned.
std::vector<Text> SearchFolder(const Text& folder, platform::FindFilter filter);

// Clears the write permission (the read-only attribute on Windows).
void MakeReadOnly(const Text& path);
// The names in a folder, sorted.
std::vector<std::string> ListFolder(const Text& path);

// Counts ProcessEvents calls while alive, running `during` inside each one.
class EventCounter {
 public:
  explicit EventCounter(std::function<void()> during = {});
  ~EventCounter();
  EventCounter(const EventCounter&) = delete;
  EventCounter& operator=(const EventCounter&) = delete;
  int count() const { return count_; }

 private:
  int count_ = 0;
  std::function<void()> previous_;
};

}  // namespace testing_support
