#include "platform/shell.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/file.h"
#include "platform/shell_win32.h"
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

// What the loaders below were asked for.
struct LoadCall {
  std::string name;
  DWORD flags;
};
std::vector<LoadCall> loadCalls;

HMODULE WINAPI RecordAndLoad(LPCSTR name, HANDLE file, DWORD flags) {
  loadCalls.push_back({name, flags});
  return LoadLibraryExA(name, file, flags);
}
// A loader from before the search flags: it refuses them as such loaders do.
HMODULE WINAPI RefuseSearchFlags(LPCSTR name, HANDLE file, DWORD flags) {
  if (flags & LOAD_LIBRARY_SEARCH_SYSTEM32) {
    loadCalls.push_back({name, flags});
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return RecordAndLoad(name, file, flags);
}

std::string SystemFolderPath(const char* name) {
  char folder[MAX_PATH];
  return std::string(folder, GetSystemDirectoryA(folder, MAX_PATH)) + "\\" + name;
}

// A bare name is searched for in the program's folder first; only the flag or a full path in
// the system folder keeps a planted copy out.
void ExpectNoBareNameSearch() {
  for (const LoadCall& call : loadCalls) {
    EXPECT_TRUE((call.flags & LOAD_LIBRARY_SEARCH_SYSTEM32) ||
                call.name.rfind(SystemFolderPath(""), 0) == 0)
        << call.name << " with flags " << call.flags;
  }
}

TEST(LoadSystemLibrary, UsesTheSystemFolderSearchWhereTheLoaderHasIt) {
  loadCalls.clear();
  HMODULE library = platform::LoadSystemLibrary("dbghelp.dll", RecordAndLoad);
  ASSERT_NE(library, nullptr);
  EXPECT_NE(GetProcAddress(library, "MakeSureDirectoryPathExists"), nullptr);
  ASSERT_EQ(loadCalls.size(), 1u);
  EXPECT_EQ(loadCalls[0].flags, static_cast<DWORD>(LOAD_LIBRARY_SEARCH_SYSTEM32));
  ExpectNoBareNameSearch();
}

TEST(LoadSystemLibrary, LoadsByItsFullSystemPathWhereTheLoaderRefusesTheFlag) {
  loadCalls.clear();
  HMODULE library = platform::LoadSystemLibrary("dbghelp.dll", RefuseSearchFlags);
  ASSERT_NE(library, nullptr);
  EXPECT_NE(GetProcAddress(library, "MakeSureDirectoryPathExists"), nullptr);
  ASSERT_EQ(loadCalls.size(), 2u);
  EXPECT_EQ(loadCalls[1].name, SystemFolderPath("dbghelp.dll"));
  EXPECT_EQ(loadCalls[1].flags, static_cast<DWORD>(LOAD_WITH_ALTERED_SEARCH_PATH));
  ExpectNoBareNameSearch();
}

// The caller's fatal error stays for a library that really is missing, whichever the loader.
TEST(LoadSystemLibrary, GivesNullForALibraryTheSystemFolderLacks) {
  for (platform::LibraryLoader loader : {RecordAndLoad, RefuseSearchFlags}) {
    loadCalls.clear();
    EXPECT_EQ(platform::LoadSystemLibrary("quenlo_missing.dll", loader), nullptr);
    ExpectNoBareNameSearch();
  }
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

// Under Wine the tick count is as old as the last time its server woke, so after an idle spell a
// wait measured on it alone ends early.
TEST(DelayWithEvents, LastsItsFullTimeOnThePerformanceCounter) {
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  for (int i = 0; i < 5; ++i) {
    Sleep(100);
    QueryPerformanceCounter(&start);
    platform::DelayWithEvents(300);
    QueryPerformanceCounter(&end);
    EXPECT_GE((end.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart, 300) << i;
  }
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
