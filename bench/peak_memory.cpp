// Peak memory of the installer's path through the pack: load an image, extract it. Run in its own
// process so that nothing else has raised the high-water mark first.

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pack/resource_pack.h"
#include "payload.h"

namespace {

double PeakMiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <empty scratch folder>\n", argv[0]);
    return 2;
  }
  const double start = PeakMiB();
  const bench::Payload payload = bench::InstallerLikePayload();
  const bench::ByteArray image = bench::MakeImage(payload);

  pack::ResourcePack pack;
  pack.LoadFromBytes(image);
  const double afterLoad = PeakMiB();
  const bool extracted = pack.ExtractAll(bench::ToAnsiFolder(std::string(argv[1]) + "/out"));
  const double afterExtract = PeakMiB();

  const double mib = 1024.0 * 1024.0;
  const double limit = static_cast<double>(image.size() + payload.DataSize()) / mib + 8.0;
  const double growth = afterExtract - start;
  std::printf("%-8s %-14s %10.1f  %-8s %10.1f  %6.2f  <= 1.0 %s\n", payload.name.c_str(),
              "peak MiB", growth, "img+data+8", limit, growth / limit,
              extracted && growth <= limit ? "ok" : "MISSED");
  std::fprintf(stderr, "peak MiB: start %.1f, after load %.1f, after extract %.1f\n", start,
               afterLoad, afterExtract);
  return extracted ? 0 : 1;
}
