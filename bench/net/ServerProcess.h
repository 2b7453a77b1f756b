#pragma once
// Servers for the network benchmarks in a process of their own (the benchmark started again
// with arguments of its own), so the client's figures are the client's alone. The child serves,
// says its ports on one line and runs until its input closes.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace lz::bench {

struct ServerProcess {
  pid_t pid = -1;
  int toChild = -1;
  std::vector<int> ports;  // the app's own first

  // Starts `arguments` (the program first) and reads the ports it says; ends the benchmark when
  // it says other than `expected` of them.
  static ServerProcess start(const std::vector<std::string>& arguments, std::size_t expected) {
    int input[2];
    int output[2];
    if (::pipe(input) != 0 || ::pipe(output) != 0) std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ServerProcess started;
    if (posix_spawn(&started.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::exit(1);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    started.toChild = input[1];
    std::string line;
    char c = 0;
    while (::read(output[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(output[0]);
    std::istringstream read(line);
    for (int port = 0; read >> port;) started.ports.push_back(port);
    if (started.ports.size() != expected) std::exit(1);
    return started;
  }

  // Closes the child's input and waits for it to end.
  void stop() {
    ::close(toChild);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }

  // In the child: says the ports on one line and serves until the input closes.
  [[noreturn]] static void announceAndServe(const std::vector<int>& ports) {
    std::ostringstream line;
    for (std::size_t i = 0; i < ports.size(); ++i) line << ports[i] << (i + 1 < ports.size() ? ' ' : '\n');
    std::fputs(line.str().c_str(), stdout);
    std::fflush(stdout);
    char ignored[64];
    while (::read(STDIN_FILENO, ignored, sizeof ignored) > 0) {
    }
    std::_Exit(0);  // the connections the client holds would keep a clean stop waiting
  }
};

// A figure of /proc/self/status in MiB ("VmRSS", "VmHWM").
inline double statusMiB(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key + ":", 0) == 0) return std::strtod(line.c_str() + key.size() + 1, nullptr) / 1024.0;
  }
  return 0;
}

}  // namespace lz::bench
