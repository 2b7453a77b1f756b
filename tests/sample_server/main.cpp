// The sample server on its own: the stand-in for the application server that the run command
// starts when no server address is configured.
//
//   lanzhi-sample-server               serves on a free loopback port until SIGTERM or SIGINT;
//                                      the first line it prints is the app's server address,
//                                      then the sample accounts, then an empty line; each
//                                      SMS code it sends goes to the error stream
//   lanzhi-sample-server --configured  serves nothing; exits 0 when the settings file or the
//                                      environment names a server address, 1 when not
#include "app/AppSettings.h"
#include "support/sample/SampleServer.h"

#include <signal.h>

#include <cstring>
#include <iostream>

namespace {

int usage() {
  std::cerr << "usage: lanzhi-sample-server [--configured]\n";
  return 2;
}

// The signals that end the server, held back from every thread so that main waits for them.
sigset_t stopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGHUP);
  return signals;
}

void printAccounts(const lz::test::SampleServer& sample) {
  std::cout << sample.baseUrl() << "\n";
  std::cout << "岚芷云集 runs against the sample server at " << sample.baseUrl() << "\n"
            << "Sample accounts (mobile, password, pay password):\n";
  for (const auto& account : lz::test::SampleSeed::accounts()) {
    std::cout << "  " << account.mobile << "  " << account.password << "  " << account.payPassword << "  "
              << account.name << "（" << account.about << "）\n";
  }
  std::cout << "Its data lives as long as the app runs; top-ups are credited at once.\n\n" << std::flush;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) return usage();
  if (argc == 2) {
    if (std::strcmp(argv[1], "--configured") != 0) return usage();
    return lz::AppSettings::load().apiBaseUrlConfigured() ? 0 : 1;
  }
  const sigset_t signals = stopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  lz::test::SampleServer sample;
  if (sample.http().port() <= 0) {
    std::cerr << "lanzhi-sample-server: no loopback port could be had\n";
    return 1;
  }
  sample.http().setRecording(false);
  // No SMS leaves the sample: the codes show on the terminal instead of the phone.
  sample.setSmsOutbox([](const std::string& mobile, const std::string& code) {
    std::cerr << "短信 " << mobile << "：" << code << std::endl;
  });
  printAccounts(sample);
  int received = 0;
  sigwait(&signals, &received);
  return 0;
}
