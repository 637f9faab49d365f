// Runs one command several times with standard input from a file and standard output to /dev/null,
// printing per run the wall time in nanoseconds and the peak resident size in bytes.
//
//   bench-spawn RUNS INPUT PROGRAM [ARGUMENT...]
//
// The benchmark could start the processes itself, but the peak resident size the kernel reports
// for a child includes that of the process it was started from: this helper keeps that small.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace {

long long Now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench-spawn RUNS INPUT PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  const long runs = std::strtol(argv[1], nullptr, 10);
  for (long run = 0; run < runs; ++run) {
    const int input = open(argv[2], O_RDONLY | O_CLOEXEC);
    const int output = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (input < 0 || output < 0) {
      std::perror("bench-spawn");
      return 2;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, 0);
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    const long long start = Now();
    pid_t pid;
    if (posix_spawn(&pid, argv[3], &actions, nullptr, argv + 3, environ) != 0) {
      std::perror("bench-spawn");
      return 2;
    }
    int status = 0;
    rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) {
      std::perror("bench-spawn");
      return 2;
    }
    const long long elapsed = Now() - start;
    posix_spawn_file_actions_destroy(&actions);
    close(input);
    close(output);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "bench-spawn: %s did not exit with status 0\n", argv[3]);
      return 1;
    }
    std::printf("%lld %ld\n", elapsed, usage.ru_maxrss * 1024L);
  }
  return 0;
}
