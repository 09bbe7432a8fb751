// Asks for more memory than a 32-bit process can have, in the way its argument names, with the
// handling of failed allocations linked in as in the installer:
//   out_of_memory_probe.exe WAY BYTES
// It should never get past the request; if it does, it ends with exit code 2.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Keeps the compiler from dropping an allocation that nothing reads.
void* volatile kept;

bool Request(const char* way, std::size_t bytes) {
  const auto is = [way](const char* name) { return std::strcmp(way, name) == 0; };
  if (is("new")) {
    kept = ::operator new(bytes);
  } else if (is("new[]")) {
    kept = new char[bytes];
  } else if (is("nothrow")) {
    kept = new (std::nothrow) char[bytes];
  } else if (is("aligned")) {
    kept = ::operator new (bytes, std::align_val_t{64});
  } else if (is("vector")) {
    kept = std::vector<char>(bytes).data();
  } else if (is("string")) {
    kept = std::string(bytes, 'x').data();
  } else if (is("malloc")) {
    kept = std::malloc(bytes);
  } else if (is("calloc")) {
    kept = std::calloc(bytes / 1000, 1000);
  } else if (is("realloc")) {
    kept = std::realloc(std::malloc(16), bytes);
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 3;
  const auto bytes = static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10));
  if (!Request(argv[1], bytes)) return 3;
  return 2;
}
