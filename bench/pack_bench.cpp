// Times the pack's bulk operations against what the same work costs without it: a plain copy of
// the bytes for reading and writing images, tar for extracting and importing a folder tree.
// Everything is compared as ratios within one run, since the machine is shared.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pack/resource_pack.h"
#include "payload.h"
#include "platform/codepage_posix.h"

extern char** environ;

namespace bench {
namespace {

struct Subject {
  Payload payload;
  ByteArray image;
  std::string tree;     // the payload's files on disk
  std::string archive;  // the same tree as an uncompressed tar file
  std::string out;      // where extractions go
};

bool RunTar(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>("tar"));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, "tar", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Copy(benchmark::State& state, const Subject& s) {
  for (auto _ : state) {
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[s.image.size()]);
    std::memcpy(copy.get(), s.image.data(), s.image.size());
    benchmark::DoNotOptimize(copy.get());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.image.size()));
}

void Load(benchmark::State& state, const Subject& s) {
  pack::ResourcePack pack;
  for (auto _ : state) {
    pack.LoadFromBytes(s.image);
    benchmark::ClobberMemory();
  }
  if (pack.Count() != static_cast<std::int32_t>(s.payload.files.size())) {
    state.SkipWithError("wrong entry count");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.image.size()));
}

void Save(benchmark::State& state, const Subject& s) {
  pack::ResourcePack pack;
  pack.LoadFromBytes(s.image);
  for (auto _ : state) {
    ByteArray image = pack.SaveToBytes();
    benchmark::DoNotOptimize(image.data());
    if (image.size() != s.image.size()) state.SkipWithError("wrong image size");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.image.size()));
}

void Extract(benchmark::State& state, const Subject& s) {
  pack::ResourcePack pack;
  pack.LoadFromBytes(s.image);
  const Text folder = platform::posix::HostPathToAnsi(s.out);
  for (auto _ : state) {
    state.PauseTiming();
    RemoveTree(s.out);
    state.ResumeTiming();
    if (!pack.ExtractAll(folder)) state.SkipWithError("ExtractAll failed");
  }
  RemoveTree(s.out);
}

void TarExtract(benchmark::State& state, const Subject& s) {
  for (auto _ : state) {
    state.PauseTiming();
    RemoveTree(s.out);
    ::mkdir(s.out.c_str(), 0777);
    state.ResumeTiming();
    if (!RunTar({"-xf", s.archive, "-C", s.out})) state.SkipWithError("tar -xf failed");
  }
  RemoveTree(s.out);
}

void Import(benchmark::State& state, const Subject& s) {
  pack::ResourcePack pack;
  const Text tree = platform::posix::HostPathToAnsi(s.tree);
  for (auto _ : state) {
    state.PauseTiming();
    pack.Clear();
    pack.InitFromTemplate();
    Text folder = tree;
    state.ResumeTiming();
    if (!pack.AddFolder(folder)) state.SkipWithError("AddFolder failed");
  }
  if (pack.Count() != static_cast<std::int32_t>(s.payload.files.size() + 1)) {
    state.SkipWithError("wrong entry count");
  }
}

void TarCreate(benchmark::State& state, const Subject& s) {
  const std::string archive = s.out + ".tar";
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(archive.c_str());
    state.ResumeTiming();
    if (!RunTar({"-cf", archive, "-C", s.tree, "."})) state.SkipWithError("tar -cf failed");
  }
  std::remove(archive.c_str());
}

// Keeps each benchmark's time per iteration for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const std::map<std::string, double>& times() const { return times_; }

 private:
  std::map<std::string, double> times_;
};

struct Target {
  const char* operation;
  const char* reference;
  double limit;
};

constexpr Target kTargets[] = {
    {"LoadFromBytes", "memcpy", 1.5},
    {"SaveToBytes", "memcpy", 1.5},
    {"ExtractAll", "tar -xf", 1.0},
    {"AddFolder", "tar -cf", 1.0},
};

void PrintRatios(const std::map<std::string, double>& times, const std::vector<Subject>& subjects) {
  std::printf("\n%-8s %-14s %10s  %-8s %10s  %6s  %s\n", "payload", "operation", "ms", "reference",
              "ms", "ratio", "target");
  for (const Subject& s : subjects) {
    for (const Target& t : kTargets) {
      auto op = times.find(s.payload.name + "/" + t.operation);
      auto ref = times.find(s.payload.name + "/" + t.reference);
      if (op == times.end() || ref == times.end()) continue;
      const double ratio = op->second / ref->second;
      std::printf("%-8s %-14s %10.2f  %-8s %10.2f  %6.2f  <= %.1f %s\n", s.payload.name.c_str(),
                  t.operation, op->second, t.reference, ref->second, ratio, t.limit,
                  ratio <= t.limit ? "ok" : "MISSED");
    }
  }
}

std::string MakeWorkFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quenlo-bench-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return pattern;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const std::string work = MakeWorkFolder();
  std::vector<Subject> subjects;
  for (Payload payload : {InstallerLikePayload(), ManySmallFilesPayload()}) {
    Subject s;
    s.tree = work + "/" + payload.name + "-tree";
    s.archive = work + "/" + payload.name + ".tar";
    s.out = work + "/" + payload.name + "-out";
    ::mkdir(s.tree.c_str(), 0777);
    WriteTree(s.tree, payload);
    if (!RunTar({"-cf", s.archive, "-C", s.tree, "."})) {
      std::fprintf(stderr, "tar is needed for the reference times\n");
      return 1;
    }
    s.image = MakeImage(payload);
    s.payload = std::move(payload);
    subjects.push_back(std::move(s));
  }

  using Body = void (*)(benchmark::State&, const Subject&);
  const std::pair<const char*, Body> bodies[] = {
      {"memcpy", Copy},        {"LoadFromBytes", Load}, {"SaveToBytes", Save},
      {"tar -xf", TarExtract}, {"ExtractAll", Extract}, {"tar -cf", TarCreate},
      {"AddFolder", Import},
  };
  for (const Subject& s : subjects) {
    for (const auto& [name, body] : bodies) {
      benchmark::RegisterBenchmark((s.payload.name + "/" + name).c_str(),
                                   [&s, body = body](benchmark::State& st) { body(st, s); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->MinTime(1.0);
    }
  }

  // The detailed table goes to stderr; stdout carries only the ratios.
  RatioReporter reporter;
  reporter.SetOutputStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintRatios(reporter.times(), subjects);
  RemoveTree(work);
  return 0;
}
