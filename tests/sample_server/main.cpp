// The sample server on its own: the stand-in for the application server that the run command
// starts when no server address is configured.
//
//   lanzhi-sample-server               serves on a free loopback port until SIGTERM, SIGINT or
//                                      SIGHUP, or until the process that started it ends
//                                      (however it ends); the first line it prints is the
//                                      app's server address, then the sample accounts, then
//                                      an empty line; each SMS code it sends goes to the error
//                                      stream. Below the same port: the partner page at
//                                      /partner/, the usage page at /usage.html and the
//                                      stand-in payment provider at /provider/.
//   lanzhi-sample-server --write-photos FOLDER
//                                      serves nothing; writes the sample pictures (codes to
//                                      scan, plain photos) into FOLDER; the build runs it
//   lanzhi-sample-server --configured [SETTING]
//                                      serves nothing; exits 0 when the settings file or the
//                                      environment names the setting (api_base_url, the
//                                      default; partner_base_url; usage_page_url;
//                                      pay_service_url; wechat_app_id), 1 when not
//
// $LANZHI_LAUNCHER_PID, when set, names the process that started it: if that has already
// ended, the server does not start.
#include "app/AppSettings.h"
#include "support/sample/SamplePhotos.h"
#include "support/sample/SampleServer.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

int usage() {
  std::cerr << "usage: lanzhi-sample-server [--configured [api_base_url|partner_base_url|usage_page_url|pay_service_url|wechat_app_id]]\n"
               "       lanzhi-sample-server --write-photos FOLDER\n";
  return 2;
}

// 0 when the settings name `setting`, 1 when not, 2 for a setting not asked about here.
int configured(const std::string& setting) {
  const lz::AppSettings settings = lz::AppSettings::load();
  if (setting == "api_base_url") return settings.apiBaseUrlConfigured() ? 0 : 1;
  if (setting == "partner_base_url") return settings.partnerBaseUrl().empty() ? 1 : 0;
  if (setting == "usage_page_url") return settings.usagePageUrl().empty() ? 1 : 0;
  if (setting == "pay_service_url") return settings.payServiceUrl().empty() ? 1 : 0;
  if (setting == "wechat_app_id") return settings.weChatAppId().empty() ? 1 : 0;
  return usage();
}

// The kernel sends SIGTERM, one of the stop signals, when the process that started the server
// ends, even by SIGKILL. Answers whether it ended before that was asked for.
bool starterGone() {
  const pid_t starter = getppid();
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  const char* launcher = std::getenv("LANZHI_LAUNCHER_PID");
  const pid_t expected = launcher && *launcher ? static_cast<pid_t>(std::atol(launcher)) : starter;
  return getppid() != expected;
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
  std::cout << "Its data lives as long as the app runs; a top-up is credited once you confirm it on the "
               "payment sheet.\n\n"
            << std::flush;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3) return usage();
  if (argc == 3 && std::strcmp(argv[1], "--write-photos") == 0) {
    return lz::test::SamplePhotos::write(argv[2]) ? 0 : 1;
  }
  if (argc >= 2) {
    if (std::strcmp(argv[1], "--configured") != 0) return usage();
    return configured(argc == 3 ? argv[2] : "api_base_url");
  }
  const sigset_t signals = stopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  if (starterGone()) return 1;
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
