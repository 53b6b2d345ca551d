// Spawning a child, timing it and reading its resource use.
#include "bench/support/child_run.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>

extern char** environ;

namespace {

// Our environment with the given settings added; a setting replaces one of the same name.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& settings) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string current = *entry;
    const std::string name = current.substr(0, current.find('='));
    bool replaced = false;
    for (const std::string& setting : settings) {
      replaced = replaced || setting.compare(0, name.size() + 1, name + "=") == 0;
    }
    if (!replaced) {
      merged.push_back(current);
    }
  }
  merged.insert(merged.end(), settings.begin(), settings.end());
  return merged;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& each : strings) {
    result.push_back(each.data());
  }
  result.push_back(nullptr);
  return result;
}

}  // namespace

ChildRun runChild(const std::string& program, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> envp = mergedEnvironment(environment);
  std::vector<char*> argvPointers = pointers(argv);
  std::vector<char*> envpPointers = pointers(envp);

  ChildRun run;
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argvPointers.data(),
                  envpPointers.data()) != 0) {
    return run;
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) {
    return run;
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakKib = usage.ru_maxrss;
  run.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

std::vector<std::string> sdlDriverEnvironment(const std::string& videoDriver,
                                              const std::string& preload) {
  std::vector<std::string> settings{"SDL_VIDEODRIVER=" + videoDriver, "SDL_AUDIODRIVER=dummy"};
  if (!preload.empty()) {
    settings.push_back("LD_PRELOAD=" + preload);
  }
  return settings;
}
