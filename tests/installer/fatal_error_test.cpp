// The fatal error as the user meets it: programs of this folder run as child processes, and
// their message box is read and answered from here.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "message_box.h"

namespace {

using testing_support::AwaitMessageBox;

constexpr DWORD kFatalExitCode = 0xFFFFFFFF;  // -1
const std::wstring kRunTimeError = L"运行时出错!\n\n";

// A program next to this one, run with the arguments and ended, if it still runs, with the test.
class Child {
 public:
  Child(const wchar_t* program, const std::wstring& arguments) {
    wchar_t self[MAX_PATH];
    const std::wstring path(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
    std::wstring commandLine =
        L"\"" + path.substr(0, path.find_last_of(L'\\') + 1) + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    started_ = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, &info_) != 0;
  }
  ~Child() {
    if (!started_) return;
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT)
      TerminateProcess(info_.hProcess, 99);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Started() const { return started_; }
  DWORD Id() const { return info_.dwProcessId; }
  // The exit code, or STILL_ACTIVE when the process has not ended within the time.
  DWORD ExitCode(DWORD timeoutMs) const {
    WaitForSingleObject(info_.hProcess, timeoutMs);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }

 private:
  PROCESS_INFORMATION info_{};
  bool started_ = false;
};

struct Request {
  const wchar_t* way;
  const wchar_t* bytes;
  const wchar_t* failedSize;
};

// Every way the program and its libraries allocate: the size shown is the size asked for.
TEST(OutOfMemory, AnyFailedAllocationShowsTheFatalErrorWithItsSizeAndEndsWithMinusOne) {
  const Request requests[] = {
      {L"new", L"3221225472", L"3221225472"},
      {L"new[]", L"3221225472", L"3221225472"},
      {L"nothrow", L"3221225472", L"3221225472"},
      {L"aligned", L"3221225472", L"3221225472"},
      {L"vector", L"2000000000", L"2000000000"},
      {L"string", L"2000000000", L"2000000001"},  // and its terminator
      {L"malloc", L"3221225472", L"3221225472"},
      {L"calloc", L"3000000000", L"3000000000"},
      {L"realloc", L"3221225472", L"3221225472"},
  };
  for (const Request& request : requests) {
    SCOPED_TRACE(testing::Message() << std::string(request.way, request.way + wcslen(request.way)));
    Child probe(L"out_of_memory_probe.exe", std::wstring(request.way) + L" " + request.bytes);
    ASSERT_TRUE(probe.Started());
    const auto box = AwaitMessageBox(probe.Id(), 20000);
    if (!box) {
      ADD_FAILURE() << "no message box; exit code " << probe.ExitCode(0);
      continue;
    }
    EXPECT_EQ(box->caption, L"错误");
    EXPECT_EQ(box->text, kRunTimeError + L"(5) 分配 " + request.failedSize + L" 字节内存失败!");
    testing_support::PressOk(*box);
    EXPECT_EQ(probe.ExitCode(10000), kFatalExitCode);
  }
}

// A main window that nobody could see or end must not be left running.
TEST(StartUp, AStripThatCannotBeLoadedEndsTheInstallerWithTheFatalError) {
  Child installer(L"QuenloInstallerWithoutStrip.exe", L"");
  ASSERT_TRUE(installer.Started());
  const auto box = AwaitMessageBox(installer.Id(), 30000);
  ASSERT_TRUE(box.has_value()) << "no message box; exit code " << installer.ExitCode(0);
  EXPECT_EQ(box->caption, L"错误");
  EXPECT_EQ(box->text, kRunTimeError + L"(3) 指定窗口或窗口组件不存在或尚未载入");
  EXPECT_EQ(testing_support::VisibleWindowsBesideMessageBoxes(installer.Id()), 0);
  testing_support::PressOk(*box);
  EXPECT_EQ(installer.ExitCode(10000), kFatalExitCode);
}

// The window layer's window of the process, shown or not.
HWND LayerWindowOf(DWORD processId) {
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, L"QuenloWindow", nullptr)) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == processId) return window;
  }
  return nullptr;
}

// The box's own message loop still dispatches to the program's windows. Moving the installer's
// main window runs its position handler, which meets the missing strip again: a handler run
// behind the box would end the process before anyone answered it.
TEST(FatalError, NoHandlerRunsWhileItsBoxIsUp) {
  Child installer(L"QuenloInstallerWithoutStrip.exe", L"");
  ASSERT_TRUE(installer.Started());
  const auto box = AwaitMessageBox(installer.Id(), 30000);
  ASSERT_TRUE(box.has_value()) << "no message box; exit code " << installer.ExitCode(0);
  const HWND window = LayerWindowOf(installer.Id());
  ASSERT_NE(window, nullptr);
  SetWindowPos(window, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(installer.ExitCode(1000), STILL_ACTIVE) << "the box was not answered";
  testing_support::PressOk(*box);
  EXPECT_EQ(installer.ExitCode(10000), kFatalExitCode);
}

}  // namespace
