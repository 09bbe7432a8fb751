// Times the pack's bulk operations against what the same work costs without it: a plain copy of
// the bytes for reading and writing images, tar for extracting and importing a folder tree.
//
// The machine is shared, so every figure is a ratio taken from pairs: each round runs the
// operation and its reference right after one another, in alternating order, and a row's ratio
// comes from many rounds (see Summary) in several processes (see kRowProcesses). Noise that hits
// one round moves one sample, not the result. Both sides of a pair pay the same costs:
// - they write into memory that is already mapped: a page fault here costs more than copying the
//   page, and whether a round takes them would otherwise depend on what the allocator did before;
// - every row runs in a process of its own whose heap holds nothing else and gives freed blocks
//   straight back to its end, as the heap of an installer that has just started does; left to a
//   heap that earlier rows have fragmented, the pack's 10,000 small allocations measure the
//   allocator's state, not the pack;
// - both copy through the cache: one memcpy of a whole image would otherwise use stores that no
//   copy of a single entry gets (see kRowEnvironment);
// - both run on the same processor (see PinToOneProcessor);
// - tar and the pack extract into freshly emptied folders on the same file system, from an
//   archive in the page cache and an image in memory; tar -cf and AddFolder read the same tree.

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pack/resource_pack.h"
#include "payload.h"
#include "platform/codepage_posix.h"
#include "platform/file.h"

extern char** environ;

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Every row runs in several processes one after the other, each on the processor it starts on,
// and takes the median of their ratios: a process that shares its processor with other work for
// its whole life moves one of them, not the row. Each runs at least kMinRounds rounds, then more
// until it has run for kProcessSeconds.
constexpr int kRowProcesses = 5;
constexpr int kWarmUpRounds = 3;
constexpr int kMinRounds = 15;
constexpr int kMaxRounds = 1000;
constexpr double kProcessSeconds = 0.8;

// A row's process. Its heap: no block mapped on its own, nothing handed back to the system, and
// no per-size caches that keep freed blocks apart from their neighbours. Its copies: through the
// cache, whatever their size. The C library copies a block larger than the cache with stores
// that bypass it, so one memcpy of a whole image writes memory faster than any copy of one
// entry's bytes can (measured here: 10,000 copies of 4 KiB took 1.17 times one copy of the same
// 40 MiB, and 1.04 times with the threshold raised), and the ratio would weigh the store
// instructions, not the pack.
constexpr const char* kRowEnvironment =
    "GLIBC_TUNABLES=glibc.malloc.mmap_max=0:glibc.malloc.trim_threshold=0xffffffffffff:"
    "glibc.malloc.mxfast=0:glibc.malloc.tcache_count=0:"
    "glibc.cpu.x86_non_temporal_threshold=0xffffffffff";
constexpr const char* kRowOption = "--row";

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(1);
}

// The environment without GLIBC_TUNABLES, plus the given entries.
std::vector<char*> Environment(std::vector<const char*> extra) {
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "GLIBC_TUNABLES=", 15) != 0) env.push_back(*e);
  }
  for (const char* e : extra) env.push_back(const_cast<char*>(e));
  env.push_back(nullptr);
  return env;
}

// Runs a program and waits for it; with output given, keeps what it writes to its standard output.
bool Run(const char* program, const std::vector<std::string>& args,
         std::vector<const char*> extraEnvironment = {}, std::string* output = nullptr) {
  int pipeEnds[2] = {-1, -1};
  if (output != nullptr && ::pipe(pipeEnds) != 0) return false;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  if (output != nullptr) {
    ::posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    ::posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  }
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> env = Environment(std::move(extraEnvironment));
  pid_t pid = 0;
  const bool started =
      ::posix_spawnp(&pid, program, &actions, nullptr, argv.data(), env.data()) == 0;
  ::posix_spawn_file_actions_destroy(&actions);
  if (output != nullptr) {
    ::close(pipeEnds[1]);
    char buffer[256];
    for (ssize_t n; started && (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
      output->append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
  }
  int status = 0;
  return started && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

bool RunTar(const std::vector<std::string>& args) { return Run("tar", args); }

// Keeps the compiler from dropping a copy whose result nothing reads.
void Escape(const void* p) { asm volatile("" : : "g"(p) : "memory"); }

// Seconds that work took, or -1 when it failed; what runs before it is preparation.
template <class Work>
double Timed(Work&& work) {
  const Clock::time_point start = Clock::now();
  const bool ok = work();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return ok ? seconds : -1.0;
}

// What the image operations work on, in the process that measures them.
struct InMemory {
  ByteArray image;
  ByteArray copy;  // the copy reference's destination, mapped once
  pack::ResourcePack loaded;
  pack::ResourcePack scratch;
  std::int32_t count = 0;
};

// What extraction and import work on.
struct OnDisk {
  std::string tree;     // the payload's files
  std::string archive;  // the same tree as an uncompressed tar file
  std::string out;      // where extractions go
  std::string created;  // where tar -cf writes
  pack::ResourcePack loaded;
  pack::ResourcePack scratch;
  std::int32_t count = 0;
};

// Evicts the image rows' data from every cache level, so that each side of a pair starts from
// main memory: otherwise what the previous side left in the last-level cache, which holds most
// of an image, speeds up whichever side runs next.
void Evict() {
  static std::vector<std::uint64_t> other(std::size_t{128} << 20 >> 3, 1);
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < other.size(); i += 8) sum += other[i];
  Escape(&sum);
}

double Copy(InMemory& m) {
  Evict();
  return Timed([&] {
    std::memcpy(m.copy.data(), m.image.data(), m.image.size());
    Escape(m.copy.data());
    return true;
  });
}

// Into an empty pack, as the installer does; the previous round's entries are freed beforehand,
// as the copy reference frees nothing either.
double Load(InMemory& m) {
  m.scratch.Clear();
  Evict();
  return Timed([&] {
    m.scratch.LoadFromBytes(m.image);
    return m.scratch.Count() == m.count;
  });
}

double Save(InMemory& m) {
  ByteArray image;  // freed after the clock stops
  Evict();
  return Timed([&] {
    image = m.loaded.SaveToBytes();
    return image.size() == m.image.size();
  });
}

void EmptyFolder(const std::string& folder) {
  RemoveTree(folder);
  if (::mkdir(folder.c_str(), 0777) != 0) Fail("cannot make " + folder);
}

double TarExtract(OnDisk& d) {
  EmptyFolder(d.out);
  return Timed([&] { return RunTar({"-xf", d.archive, "-C", d.out}); });
}

double Extract(OnDisk& d) {
  EmptyFolder(d.out);
  const Text folder = platform::posix::HostPathToAnsi(d.out);
  return Timed([&] { return d.loaded.ExtractAll(folder); });
}

double TarCreate(OnDisk& d) {
  std::remove(d.created.c_str());
  return Timed([&] { return RunTar({"-cf", d.created, "-C", d.tree, "."}); });
}

double Import(OnDisk& d) {
  d.scratch.Clear();
  d.scratch.InitFromTemplate();
  Text folder = platform::posix::HostPathToAnsi(d.tree);
  return Timed([&] { return d.scratch.AddFolder(folder) && d.scratch.Count() == d.count + 1; });
}

// How a process's rounds become its ratio; the row takes the median of its processes' ratios.
// Image rounds take milliseconds and run by the dozen: the median of their ratios cancels what
// drifts between rounds. File rounds take up to half a second, and other programs' disk and
// processor use only ever adds to them: the ratio of the fastest round of each side is the cost
// without that, and held still between runs where the median of ratios moved by a third.
enum class Summary { kMedianRatio, kFastestRounds };

template <class Subject>
struct Pair {
  const char* operation;
  double (*run)(Subject&);
  const char* reference;
  double (*runReference)(Subject&);
  double limitA;  // for payload a
  double limitB;  // for payload b
  Summary summary;
};

// Payload b's entries are small: one allocation and copy per name and per data block, with no
// pack code around them, already costs 1.11-1.15 times one memcpy of the image.
constexpr Pair<InMemory> kInMemoryPairs[] = {
    {"LoadFromBytes", Load, "memcpy", Copy, 1.1, 1.25, Summary::kMedianRatio},
    {"SaveToBytes", Save, "memcpy", Copy, 1.1, 1.25, Summary::kMedianRatio},
};
constexpr Pair<OnDisk> kOnDiskPairs[] = {
    {"ExtractAll", Extract, "tar -xf", TarExtract, 0.8, 1.0, Summary::kFastestRounds},
    {"AddFolder", Import, "tar -cf", TarCreate, 1.0, 1.0, Summary::kFastestRounds},
};

double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  const double at = q * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(at);
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (at - static_cast<double>(below)) * (values[above] - values[below]);
}

// One process's share of a row: its ratio, the times it comes from and the quartiles of the
// per-round ratios; a line for the main process, which sums the processes up.
struct ProcessResult {
  double ratio, opSeconds, refSeconds, q1, q3;
};

template <class Subject>
void MeasureRow(const std::string& payload, const Pair<Subject>& pair, Subject& subject) {
  const std::string name = payload + "/" + pair.operation;
  std::vector<double> op, ref, ratio;
  const Clock::time_point start = Clock::now();
  for (int round = 0; round < kWarmUpRounds + kMaxRounds; ++round) {
    double o = 0, r = 0;
    if (round % 2 == 0) {
      o = pair.run(subject);
      r = pair.runReference(subject);
    } else {
      r = pair.runReference(subject);
      o = pair.run(subject);
    }
    if (o < 0) Fail(name + " failed");
    if (r < 0) Fail(payload + "/" + pair.reference + " failed");
    if (round < kWarmUpRounds) continue;
    op.push_back(o);
    ref.push_back(r);
    ratio.push_back(o / r);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (static_cast<int>(ratio.size()) >= kMinRounds && elapsed >= kProcessSeconds) break;
  }
  const bool fastest = pair.summary == Summary::kFastestRounds;
  const double at = fastest ? 0.0 : 0.5;
  const ProcessResult result{fastest ? Quantile(op, 0) / Quantile(ref, 0) : Quantile(ratio, 0.5),
                             Quantile(op, at), Quantile(ref, at), Quantile(ratio, 0.25),
                             Quantile(ratio, 0.75)};
  std::printf("%.9g %.9g %.9g %.9g %.9g\n", result.ratio, result.opSeconds, result.refSeconds,
              result.q1, result.q3);
  std::fprintf(stderr,
               "%s vs %s: %zu rounds on processor %d; ms min/median/max %.2f/%.2f/%.2f vs "
               "%.2f/%.2f/%.2f; median ratio %.3f, ratio of fastest %.3f\n",
               name.c_str(), pair.reference, ratio.size(), ::sched_getcpu(), 1e3 * Quantile(op, 0),
               1e3 * Quantile(op, 0.5), 1e3 * Quantile(op, 1), 1e3 * Quantile(ref, 0),
               1e3 * Quantile(ref, 0.5), 1e3 * Quantile(ref, 1), Quantile(ratio, 0.5),
               Quantile(op, 0) / Quantile(ref, 0));
}

bool Selected(const std::string& payload, const char* operation, const std::string& filter) {
  return (payload + "/" + operation).find(filter) != std::string::npos;
}

// Keeps the row, and the tar processes it starts, on the processor it runs on now. On a shared
// machine some processors are slower than others for minutes at a time; a row process otherwise
// stays on one while each tar it starts lands on any, and the ratio weighs the processors.
void PinToOneProcessor() {
  const int processor = ::sched_getcpu();
  if (processor < 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(processor, &set);
  ::sched_setaffinity(0, sizeof set, &set);
}

// Where a payload's files lie: base.pack, base-tree, base.tar, made by the main process.
struct PayloadFiles {
  std::string base;
  std::string Image() const { return base + ".pack"; }
  std::string Tree() const { return base + "-tree"; }
  std::string Archive() const { return base + ".tar"; }
};

ByteArray ReadImage(const PayloadFiles& files) {
  bool read = false;
  ByteArray image = platform::ReadFileBytes(platform::posix::HostPathToAnsi(files.Image()), &read);
  if (!read) Fail("cannot read " + files.Image());
  return image;
}

// One row, in this process (started with kRowEnvironment by the main one).
int MeasureOneRow(const std::string& payload, const std::string& operation,
                  const PayloadFiles& files) {
  PinToOneProcessor();
  for (const auto& pair : kInMemoryPairs) {
    if (operation != pair.operation) continue;
    InMemory m;
    m.image = ReadImage(files);
    m.copy.assign(m.image.size(), 0);
    m.loaded.LoadFromBytes(m.image);
    m.count = m.loaded.Count();
    MeasureRow(payload, pair, m);
    return 0;
  }
  for (const auto& pair : kOnDiskPairs) {
    if (operation != pair.operation) continue;
    OnDisk d;
    d.tree = files.Tree();
    d.archive = files.Archive();
    d.out = files.base + "-out";
    d.created = files.base + "-created.tar";
    d.loaded.LoadFromBytes(ReadImage(files));
    d.count = d.loaded.Count();
    MeasureRow(payload, pair, d);
    RemoveTree(d.out);
    std::remove(d.created.c_str());
    return 0;
  }
  Fail("no row " + payload + "/" + operation);
}

// A row in processes of its own, one after the other, and its line of the table: the median of
// the processes' figures.
template <class Subject>
void RunRow(const std::string& payload, const Pair<Subject>& pair, const PayloadFiles& files) {
  std::vector<double> ratio, op, ref, q1, q3;
  for (int process = 0; process < kRowProcesses; ++process) {
    std::string output;
    ProcessResult r{};
    if (!Run("/proc/self/exe", {kRowOption, payload, pair.operation, files.base}, {kRowEnvironment},
             &output) ||
        std::sscanf(output.c_str(), "%lf %lf %lf %lf %lf", &r.ratio, &r.opSeconds, &r.refSeconds,
                    &r.q1, &r.q3) != 5) {
      Fail(payload + "/" + pair.operation + " failed");
    }
    ratio.push_back(r.ratio);
    op.push_back(r.opSeconds);
    ref.push_back(r.refSeconds);
    q1.push_back(r.q1);
    q3.push_back(r.q3);
  }
  const double limit = payload == "a" ? pair.limitA : pair.limitB;
  const double result = Quantile(ratio, 0.5);
  std::printf("%-8s %-14s %10.2f  %-8s %10.2f  %6.2f  %4.2f-%-4.2f   <= %-4g %-6s %s\n",
              payload.c_str(), pair.operation, 1e3 * Quantile(op, 0.5), pair.reference,
              1e3 * Quantile(ref, 0.5), result, Quantile(q1, 0.5), Quantile(q3, 0.5), limit,
              result <= limit ? "ok" : "MISSED",
              pair.summary == Summary::kFastestRounds ? "fastest" : "median");
  std::fflush(stdout);
}

std::string MakeWorkFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quenlo-bench-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot make a work folder below " + pattern);
  return pattern;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  if (argc == 5 && std::strcmp(argv[1], kRowOption) == 0) {
    return MeasureOneRow(argv[2], argv[3], PayloadFiles{argv[4]});
  }
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr, "usage: %s [text a row's name must hold, e.g. b/ or Extract]\n", argv[0]);
    return 2;
  }
  const std::string filter = argc == 2 ? argv[1] : "";

  const std::string work = MakeWorkFolder();
  std::printf("%-8s %-14s %10s  %-8s %10s  %6s  %-11s %-12s %s\n", "payload", "operation", "ms",
              "reference", "ms", "ratio", "q1-q3", "target", "ratio of");
  std::fflush(stdout);
  for (const Payload& payload : {InstallerLikePayload(), ManySmallFilesPayload()}) {
    const PayloadFiles files{work + "/" + payload.name};
    if (!platform::WriteFileBytes(platform::posix::HostPathToAnsi(files.Image()),
                                  MakeImage(payload))) {
      Fail("cannot write " + files.Image());
    }
    ::mkdir(files.Tree().c_str(), 0777);
    WriteTree(files.Tree(), payload);
    if (!RunTar({"-cf", files.Archive(), "-C", files.Tree(), "."})) {
      Fail("tar is needed for the references");
    }
    for (const auto& pair : kInMemoryPairs) {
      if (Selected(payload.name, pair.operation, filter)) RunRow(payload.name, pair, files);
    }
    for (const auto& pair : kOnDiskPairs) {
      if (Selected(payload.name, pair.operation, filter)) RunRow(payload.name, pair, files);
    }
  }
  RemoveTree(work);
  return 0;
}
