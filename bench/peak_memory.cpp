// Peak memory of the installer's path through the pack: load an image, extract it. Run in its own
// process so that nothing else has raised the high-water mark first.

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pack/resource_pack.h"
#include "payload.h"
#include "platform/codepage_posix.h"
#include "platform/file.h"

namespace {

double PeakMiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
}

// Writing an image takes as much memory as reading one, so a child process makes it and the
// high-water mark here shows only the install's path.
bool WriteImageInChild(const bench::Payload& payload, const platform::Text& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    _exit(platform::WriteFileBytes(path, bench::MakeImage(payload)) ? 0 : 1);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <empty scratch folder>\n", argv[0]);
    return 2;
  }
  const std::string scratch = argv[1];
  const bench::Payload payload = bench::InstallerLikePayload();
  const platform::Text imagePath = platform::posix::HostPathToAnsi(scratch + "/image.pack");
  if (!WriteImageInChild(payload, imagePath)) {
    std::fprintf(stderr, "cannot write the image below %s\n", argv[1]);
    return 1;
  }
  const double start = PeakMiB();
  const bench::ByteArray image = platform::ReadFileBytes(imagePath);

  pack::ResourcePack pack;
  pack.LoadFromBytes(image);
  const double afterLoad = PeakMiB();
  const bool extracted = pack.ExtractAll(platform::posix::HostPathToAnsi(scratch + "/out"));
  const double afterExtract = PeakMiB();

  const double mib = 1024.0 * 1024.0;
  const double limit = static_cast<double>(image.size() + payload.DataSize()) / mib + 8.0;
  const double growth = afterExtract - start;
  std::printf("%-8s %-14s %10.1f  %-8s %10.1f  %6.2f  %-11s <= 1.0 %s\n", payload.name.c_str(),
              "peak MiB", growth, "img+data+8", limit, growth / limit, "",
              extracted && growth <= limit ? "ok" : "MISSED");
  std::fprintf(stderr, "peak MiB: start %.1f, after load %.1f, after extract %.1f\n", start,
               afterLoad, afterExtract);
  return extracted ? 0 : 1;
}
