#pragma once
// Runs a built program as its own process and waits for it: with extra environment variables,
// standard output and standard error sent to files ("/dev/null" throws them away), and its exit
// status, wall time from spawn to reaping and peak resident memory kept.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/harness.hpp"

extern char** environ;

namespace test {

struct ProcessRun {
  int exitCode = -1;  // -1 when it could not start or did not exit by itself
  double seconds = 0;
  double peakMegabytes = 0;
};

inline ProcessRun spawnAndWait(std::vector<std::string> args, const std::string& outPath, const std::string& errPath,
                               const std::vector<std::string>& extraEnv = {}) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env(extraEnv);
  for (char** e = environ; *e; ++e) env.emplace_back(*e);  // the first of a name wins
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ProcessRun run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) {
      if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
      run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    }
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&files);
  return run;
}

struct ProcessResult {
  int exitCode = -1;
  std::string out, err;
};

// Runs it with its output kept.
inline ProcessResult runProcess(std::vector<std::string> args, const std::vector<std::string>& extraEnv = {}) {
  TempDir dir("process");
  const std::string outPath = (dir.path / "out").string(), errPath = (dir.path / "err").string();
  ProcessResult r;
  r.exitCode = spawnAndWait(std::move(args), outPath, errPath, extraEnv).exitCode;
  auto slurp = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  r.out = slurp(outPath);
  r.err = slurp(errPath);
  return r;
}

}  // namespace test
