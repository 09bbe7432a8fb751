// For the shell tests: waits for a message box of any process and writes its caption and its
// text, in UTF-8, each on a line of its own.
//   answer_message_box.exe TIMEOUT_MS [ok]
// With "ok" it then presses the box's OK button. Exit code 0, or 1 when no box came.

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "message_box.h"

namespace {

void Write(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                      nullptr, nullptr);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()), &written,
            nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const auto timeout = static_cast<DWORD>(std::strtoul(argv[1], nullptr, 10));
  const auto box = testing_support::AwaitMessageBox(0, timeout);
  if (!box) return 1;
  Write(box->caption + L"\n" + box->text + L"\n");
  if (argc > 2 && std::strcmp(argv[2], "ok") == 0) testing_support::PressOk(*box);
  return 0;
}
