#include "platform/shell.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/events.h"
#include "platform/file.h"
#include "test_support.h"

namespace {

using testing_support::EventCounter;
using testing_support::ScratchFolder;

TEST(MakeSureDirectoryPathExists, CreatesEveryLevelBeforeTheLastBackslash) {
  ScratchFolder scratch;
  EXPECT_NE(platform::MakeSureDirectoryPathExists(scratch / "a\\b\\c\\"), 0);
  EXPECT_TRUE(platform::PathIsDirectory(scratch / "a\\b\\c"));

  // What follows the last backslash is a file name, and is not created.
  EXPECT_NE(platform::MakeSureDirectoryPathExists(scratch / "d\\file"), 0);
  EXPECT_TRUE(platform::PathIsDirectory(scratch / "d"));
  EXPECT_FALSE(platform::FileExists(scratch / "d\\file"));

  // Existing folders are fine; a file in the way is not.
  EXPECT_NE(platform::MakeSureDirectoryPathExists(scratch / "a\\b\\"), 0);
  ASSERT_TRUE(platform::WriteFileBytes(scratch / "f", {}));
  EXPECT_EQ(platform::MakeSureDirectoryPathExists(scratch / "f\\g\\"), 0);
}

TEST(DelayWithEvents, ReturnsAtOnceForNoTime) {
  for (std::int32_t ms : {0, -1, -2000}) {
    EventCounter events;
    platform::DelayWithEvents(ms);
    EXPECT_EQ(events.count(), 0) << ms;
  }
}

struct Timing {
  DWORD start = 0;
  DWORD fired = 0;
  int count = 0;
} timing;

void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (timing.count++ == 0) timing.fired = GetTickCount();
}

ULONGLONG ThreadCpuMs() {
  FILETIME created, exited, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  const auto ticks = [](FILETIME t) {
    return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return (ticks(kernel) + ticks(user)) / 10000;
}

// A message posted while the wait is idle is dispatched in the middle of the wait, not after.
TEST(DelayWithEvents, DispatchesMessagesThroughoutTheWait) {
  timing = {};
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, OnTimer);
  ASSERT_NE(timer, 0u);
  timing.start = GetTickCount();
  platform::DelayWithEvents(600);
  const DWORD elapsed = GetTickCount() - timing.start;
  KillTimer(nullptr, timer);

  EXPECT_GE(elapsed, 600u);
  ASSERT_GE(timing.count, 2);
  EXPECT_LT(timing.fired - timing.start, 500u);
}

// The wait sleeps between batches: the thread's processor time stays far below the wait.
TEST(DelayWithEvents, IdlesInsteadOfSpinning) {
  const ULONGLONG before = ThreadCpuMs();
  platform::DelayWithEvents(800);
  EXPECT_LT(ThreadCpuMs() - before, 200u);
}

// A quit request stays queued for the message loop and does not turn the wait into a spin.
TEST(DelayWithEvents, LeavesAQuitRequestQueued) {
  PostQuitMessage(3);
  const DWORD start = GetTickCount();
  const ULONGLONG cpuBefore = ThreadCpuMs();
  platform::DelayWithEvents(500);
  EXPECT_GE(GetTickCount() - start, 500u);
  EXPECT_LT(ThreadCpuMs() - cpuBefore, 150u);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
}

}  // namespace
