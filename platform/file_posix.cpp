// POSIX backend: a path reaches the system as UTF-8 with slashes, as a Windows "A" function would
// take the ANSI text with backslashes.

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/codepage_posix.h"
#include "platform/file.h"
#include "platform/temporary_name.h"

namespace platform {
namespace {

std::string SystemPath(const Text& path) {
  std::string out = posix::AnsiToUtf8(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports whether the close succeeded.
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, ByteView bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A file without write bits stands for a file with the read-only attribute: it is not
// overwritten, not even by root.
bool IsReadOnlyFile(const std::string& systemPath) {
  struct stat st {};
  return ::stat(systemPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

// A new file under the next free temporary name beside path, its system path in temp; a name
// that is taken is passed over, any other failure ends the search.
int CreateTemporaryBeside(const Text& path, std::string& temp) {
  for (int i = 0; i < kTemporaryNameTries; ++i) {
    temp = SystemPath(TemporaryNameBeside(path, NextTemporaryAttempt()));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

std::uint32_t CurrentProcessId() { return static_cast<std::uint32_t>(::getpid()); }

ByteArray ReadFileBytes(const Text& path, bool* ok) {
  if (ok) *ok = false;
  if (path.empty()) return {};
  // Non-blocking, so a FIFO is refused by the check below instead of waiting for a writer.
  Fd fd(::open(SystemPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return {};
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  ByteArray bytes(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {};
    if (n == 0) break;  // the file shrank while we read it
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  if (ok) *ok = true;
  return bytes;
}

bool WriteFileBytes(const Text& path, ByteView bytes) {
  if (path.empty()) return false;
  const std::string systemPath = SystemPath(path);
  if (IsReadOnlyFile(systemPath)) return false;
  Fd fd(::open(systemPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) return false;
  bool written = WriteAll(fd.get(), bytes);
  return fd.Close() && written;
}

bool ReplaceFileBytes(const Text& path, ByteView bytes) {
  if (path.empty()) return false;
  const std::string target = SystemPath(path);
  if (target.back() == '/') return false;
  // Most targets are new: create it in place first, and take it away again if the write fails.
  Fd fresh(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fresh.get() >= 0) {
    const bool ok = WriteAll(fresh.get(), bytes) && fresh.Close();
    if (!ok) ::unlink(target.c_str());
    return ok;
  }
  if (errno != EEXIST) return false;
  // Something is there (a link, even a dangling one, counts): a read-only file is not
  // overwritten and a folder never replaced. Should a folder appear after this look, rename()
  // refuses to put a file in its place.
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 &&
      (S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0))) {
    return false;
  }
  std::string temp;
  Fd fd(CreateTemporaryBeside(path, temp));
  if (fd.get() < 0) return false;
  bool ok = WriteAll(fd.get(), bytes);
  ok = fd.Close() && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool MakeDirectory(const Text& path) {
  return !path.empty() && ::mkdir(SystemPath(path).c_str(), 0777) == 0;
}

bool PathIsDirectory(const Text& path) {
  struct stat st {};
  return !path.empty() && ::stat(SystemPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsLink(const Text& path) {
  struct stat st {};
  return !path.empty() && ::lstat(SystemPath(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool FileExists(const Text& path) {
  struct stat st {};
  return !path.empty() && ::lstat(SystemPath(path).c_str(), &st) == 0;
}

bool RemoveFile(const Text& path) {
  return !path.empty() && ::unlink(SystemPath(path).c_str()) == 0;
}

struct FindState::Impl {
  struct Name {
    Text ansi;
    bool folder;
  };
  std::vector<Name> names;  // "." and ".." first, then in byte order
  std::size_t next = 0;
};

FindState::FindState() = default;
FindState::~FindState() = default;

namespace {

// Lists the whole folder at once, so the order is stable from run to run.
std::unique_ptr<FindState::Impl> StartSearch(const Text& pattern) {
  const std::string systemPattern = SystemPath(pattern);
  const std::size_t slash = systemPattern.rfind('/');
  std::string folder = slash == std::string::npos ? "." : systemPattern.substr(0, slash);
  if (folder.empty()) folder = "/";
  std::string glob = systemPattern.substr(slash == std::string::npos ? 0 : slash + 1);
  if (glob == "*.*") glob = "*";  // as on Windows, names without a dot match too

  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return nullptr;
  auto impl = std::make_unique<FindState::Impl>();
  std::vector<FindState::Impl::Name> dots, others;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (::fnmatch(glob.c_str(), name.c_str(), 0) != 0) continue;
    const std::string full = folder + "/" + name;
    // The listing's own type spares a stat per name; some file systems leave it unknown.
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN) {
      struct stat st {};
      if (::lstat(full.c_str(), &st) != 0) continue;
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
    }
    bool folderEntry = type == DT_DIR;
    if (type == DT_LNK) {
      struct stat target {};
      // A link to a folder is never walked; a link to a file, or to nothing, is a file.
      if (::stat(full.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) continue;
    }
    FindState::Impl::Name item{posix::Utf8ToAnsi(name), folderEntry};
    (name == "." || name == ".." ? dots : others).push_back(std::move(item));
  }
  ::closedir(dir);
  std::sort(dots.begin(), dots.end(),
            [](auto& a, auto& b) { return a.ansi.size() < b.ansi.size(); });
  std::sort(others.begin(), others.end(), [](auto& a, auto& b) {
    return std::lexicographical_compare(
        a.ansi.begin(), a.ansi.end(), b.ansi.begin(), b.ansi.end(), [](char x, char y) {
          return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
  });
  impl->names = std::move(dots);
  impl->names.insert(impl->names.end(), others.begin(), others.end());
  return impl;
}

}  // namespace

Text FindFile(FindState& state, const Text* pattern, FindFilter filter) {
  if (pattern != nullptr) state.impl = StartSearch(*pattern);
  if (!state.impl) return {};
  auto& impl = *state.impl;
  const bool wantFolders = filter == FindFilter::Folders;
  while (impl.next < impl.names.size()) {
    const auto& name = impl.names[impl.next++];
    if (name.folder == wantFolders) return name.ansi;
  }
  state.impl.reset();
  return {};
}

void CloseFind(FindState& state) { state.impl.reset(); }

}  // namespace platform
