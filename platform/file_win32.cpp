// Win32 backend: paths go to the "A" functions as they are, so the bytes of a name are read in
// the system's ANSI code page.

#include <windows.h>
// shlwapi.h needs windows.h first.
#include <shlwapi.h>
#undef PathIsDirectory  // shlwapi's name for PathIsDirectoryA; ours is the platform function

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "platform/file.h"
#include "platform/temporary_name.h"

namespace platform {
namespace {

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (valid()) CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  // Closes now and reports whether the close succeeded.
  bool Close() {
    HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
    return handle == INVALID_HANDLE_VALUE || CloseHandle(handle) != FALSE;
  }

 private:
  HANDLE handle_;
};

constexpr DWORD kChunk = 1u << 24;

bool WriteAll(HANDLE file, ByteView bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, kChunk));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, want, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

// Opens without sharing and writes every byte; false when anything fails.
bool WriteNewFile(const Text& path, ByteView bytes, DWORD disposition) {
  FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  const bool written = WriteAll(file.get(), bytes);
  return file.Close() && written;
}

// A new file under the next free temporary name beside path, its name in temp; a name that is
// taken is passed over, any other failure ends the search.
HANDLE CreateTemporaryBeside(const Text& path, Text& temp) {
  for (int i = 0; i < kTemporaryNameTries; ++i) {
    temp = TemporaryNameBeside(path, NextTemporaryAttempt());
    HANDLE file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return INVALID_HANDLE_VALUE;
}

DWORD Attributes(const Text& path) { return GetFileAttributesA(path.c_str()); }

// Windows refuses to overwrite these itself; Wine run by root would not, so it is asked first.
bool IsReadOnlyFile(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsFolder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::uint32_t CurrentProcessId() { return GetCurrentProcessId(); }

ByteArray ReadFileBytes(const Text& path, bool* ok) {
  if (ok) *ok = false;
  if (path.empty()) return {};
  // Sharing only reading: a file that someone holds open for writing does not open.
  FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return {};
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return {};
  ByteArray bytes;
  if (static_cast<unsigned long long>(size.QuadPart) > bytes.max_size()) return {};
  bytes.resize(static_cast<std::size_t>(size.QuadPart));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, kChunk));
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes.data() + done, want, &got, nullptr)) return {};
    if (got == 0) break;  // the file shrank while we read it
    done += got;
  }
  bytes.resize(done);
  if (ok) *ok = true;
  return bytes;
}

bool WriteFileBytes(const Text& path, ByteView bytes) {
  if (path.empty() || IsReadOnlyFile(Attributes(path))) return false;
  return WriteNewFile(path, bytes, CREATE_ALWAYS);
}

bool ReplaceFileBytes(const Text& path, ByteView bytes) {
  if (path.empty() || path.back() == '\\' || path.back() == '/') return false;
  const DWORD attributes = Attributes(path);
  const DWORD error = GetLastError();
  if (IsFolder(attributes) || IsReadOnlyFile(attributes)) return false;
  if (attributes == INVALID_FILE_ATTRIBUTES && error == ERROR_FILE_NOT_FOUND) {
    // Nothing to keep: write in place, and take the file away again if the write fails.
    FileHandle fresh(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (fresh.valid()) {
      bool ok = WriteAll(fresh.get(), bytes);
      ok = fresh.Close() && ok;
      if (!ok) DeleteFileA(path.c_str());
      return ok;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return false;  // else one appeared: replace it
  }
  Text temp;
  FileHandle file(CreateTemporaryBeside(path, temp));
  if (!file.valid()) return false;
  bool ok = WriteAll(file.get(), bytes);
  ok = file.Close() && ok;
  ok = ok && MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
  if (!ok) DeleteFileA(temp.c_str());
  return ok;
}

bool MakeDirectory(const Text& path) {
  return !path.empty() && CreateDirectoryA(path.c_str(), nullptr) != FALSE;
}

bool PathIsDirectory(const Text& path) {
  return !path.empty() && PathIsDirectoryA(path.c_str()) != FALSE;
}

bool IsLink(const Text& path) {
  if (path.empty()) return false;
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

namespace {

class FindHandle {
 public:
  FindHandle() = default;
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  ~FindHandle() { reset(); }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  void reset(HANDLE handle = INVALID_HANDLE_VALUE) {
    if (valid()) FindClose(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace

bool FileExists(const Text& path) {
  if (path.empty()) return false;
  WIN32_FIND_DATAA data;
  return FindHandle(FindFirstFileA(path.c_str(), &data)).valid();
}

bool RemoveFile(const Text& path) { return !path.empty() && DeleteFileA(path.c_str()) != FALSE; }

struct FindState::Impl {
  FindHandle handle;
  WIN32_FIND_DATAA data{};
  bool pending = false;  // data holds an entry not handed out yet
};

FindState::FindState() = default;
FindState::~FindState() = default;

Text FindFile(FindState& state, const Text* pattern, FindFilter filter) {
  if (pattern != nullptr) {
    state.impl.reset();
    auto impl = std::make_unique<FindState::Impl>();
    impl->handle.reset(FindFirstFileA(pattern->c_str(), &impl->data));
    if (!impl->handle.valid()) return {};
    impl->pending = true;
    state.impl = std::move(impl);
  }
  if (!state.impl) return {};
  auto& impl = *state.impl;
  const bool wantFolders = filter == FindFilter::Folders;
  for (;;) {
    if (!impl.pending && !FindNextFileA(impl.handle.get(), &impl.data)) break;
    impl.pending = false;
    const DWORD attributes = impl.data.dwFileAttributes;
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A link to a folder is never walked.
    if (folder && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) continue;
    if (folder == wantFolders) return impl.data.cFileName;
  }
  state.impl.reset();
  return {};
}

void CloseFind(FindState& state) { state.impl.reset(); }

}  // namespace platform
