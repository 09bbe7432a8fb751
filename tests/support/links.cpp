#include "links.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include "platform/codepage_posix.h"
#endif

namespace testing_support {
namespace {

// An ANSI path as the host's system takes it: UTF-8 with slashes. Under Wine the names are in
// the ANSI code page, and only the slashes change.
std::string SystemForm(const Text& path) {
#ifdef _WIN32
  std::string out = path;
#else
  std::string out = platform::posix::AnsiToUtf8(path);
#endif
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

#ifdef _WIN32

// The Unix name of a path under Wine; empty elsewhere.
std::string UnixName(const Text& path) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  wchar_t wide[MAX_PATH];
  if (toUnix == nullptr || MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH) == 0) {
    return {};
  }
  char* name = toUnix(wide);
  if (name == nullptr) return {};
  std::string out = name;
  HeapFree(GetProcessHeap(), 0, name);
  return out;
}

// Runs a Unix shell command under Wine and waits for it: the handle of a Unix process does not
// tell when it ends, so the command leaves a marker file that is waited for and then removed.
bool RunUnix(const Text& markerFolder, const std::string& command) {
  const Text marker = markerFolder + "\\unix-command-done";
  const std::string unixMarker = UnixName(marker);
  if (unixMarker.empty()) return false;
  std::string line = "/bin/sh -c \"" + command + " && : > '" + unixMarker + "'\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (int i = 0; i < 100; ++i) {
    if (GetFileAttributesA(marker.c_str()) != INVALID_FILE_ATTRIBUTES) {
      return DeleteFileA(marker.c_str()) != FALSE;
    }
    Sleep(50);
  }
  return false;
}

#endif

}  // namespace

ScopedLink::ScopedLink(const Text& folder, const Text& name, const Text& target, LinkTo kind)
    : path_(folder + "\\" + name) {
#ifdef _WIN32
  // Wine's CreateSymbolicLink reports success but makes no link that the rest of Wine follows.
  const std::string unixFolder = UnixName(folder);
  if (unixFolder.empty()) {
    const DWORD flags = (kind == LinkTo::Folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) |
                        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    made_ = CreateSymbolicLinkA(path_.c_str(), target.c_str(), flags) != FALSE;
    return;
  }
  unixPath_ = unixFolder + "/" + name;
  made_ = RunUnix(folder, "ln -s '" + SystemForm(target) + "' '" + unixPath_ + "'");
#else
  (void)kind;
  std::error_code error;
  std::filesystem::create_symlink(SystemForm(target), SystemForm(path_), error);
  made_ = !error;
#endif
}

ScopedLink::~ScopedLink() {
  if (!made_) return;
#ifdef _WIN32
  if (unixPath_.empty()) {
    // A link to a folder goes with RemoveDirectory, one to a file with DeleteFile.
    if (!RemoveDirectoryA(path_.c_str())) DeleteFileA(path_.c_str());
  } else {
    // Wine's RemoveDirectory would empty the link's target.
    RunUnix(path_.substr(0, path_.rfind('\\')), "rm -f '" + unixPath_ + "'");
  }
#else
  std::error_code ignored;
  std::filesystem::remove(SystemForm(path_), ignored);
#endif
}

}  // namespace testing_support
