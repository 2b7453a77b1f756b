// Opening a web address in the desktop's browser: only http(s) addresses of plain address
// characters, handed to the program as its one argument, never through a shell.
#include "kit/net/BrowserLauncher.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using kit::BrowserLauncher;
namespace fs = std::filesystem;

class BrowserLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("lanzhi-browser-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder / "bin");
    fifo = folder / "arguments";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A stand-in for xdg-open that writes how many arguments it got, then each on a line.
    program = folder / "bin" / "xdg-open";
    std::ofstream(program) << "#!/bin/sh\n{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '"
                           << fifo.string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(folder); }

  // What the stand-in wrote: its argument count, then its arguments. Reads until it is done
  // (with a generous guard so a broken launch fails instead of hanging).
  std::vector<std::string> readArguments() {
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return {};
    std::string all;
    char buffer[256];
    for (;;) {
      pollfd wanted{fd, POLLIN, 0};
      if (::poll(&wanted, 1, 30000) <= 0) break;
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got > 0) {
        all.append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 && (wanted.revents & POLLHUP)) {
        break;
      }
    }
    ::close(fd);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(all.substr(start, end - start));
    }
    return lines;
  }

  fs::path folder;
  fs::path fifo;
  fs::path program;
};

TEST_F(BrowserLauncherTest, OnlyHttpAndHttpsAddressesOfAddressCharactersMayBeOpened) {
  struct Case {
    std::string url;
    bool openable;
  };
  const Case cases[] = {
      {"http://example.com/x", true},
      {"HTTPS://Example.com", true},
      {"https://127.0.0.1:8080/a?b=c&d='e'#f", true},
      {"https://example.com/a;b$(c)*", true},
      {"tel://021-12345678", false},
      {"mqq://im/chat?uin=1", false},
      {"itms-apps://itunes.apple.com/app/id1", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {" https://example.com", false},
      {"-https://example.com", false},
      {"https://exa mple.com/", false},
      {"https://example.com/\"x", false},
      {"https://example.com/`id`", false},
      {"https://example.com/a\nb", false},
      {"https://例子.com/", false},
      {"https://", false},
      {"https://example.com/" + std::string(5000, 'a'), false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(BrowserLauncher::isOpenable(c.url), c.openable) << c.url;
}

TEST_F(BrowserLauncherTest, TheAddressReachesTheProgramAsItsOneArgumentWithoutAShell) {
  // A shell would split this at ";" and "&" and run the pieces.
  const std::string url = "https://example.com/a;touch$(id)&b='c'*";
  ASSERT_EQ(BrowserLauncher::open(url, program.string()), BrowserLauncher::Outcome::Started);
  EXPECT_EQ(readArguments(), (std::vector<std::string>{"1", url}));
}

TEST_F(BrowserLauncherTest, NothingButAWebAddressEverRunsTheProgram) {
  for (const char* url : {"tel://10086", "mqq://im/chat?uin=1", "weixin://", "file:///etc/passwd", "https://a b/"}) {
    EXPECT_EQ(BrowserLauncher::open(url, program.string()), BrowserLauncher::Outcome::NotAWebAddress) << url;
  }
  // The refusals came before anything started: the first launch that does start is the one
  // the stand-in reports.
  ASSERT_EQ(BrowserLauncher::open("http://127.0.0.1/", program.string()), BrowserLauncher::Outcome::Started);
  EXPECT_EQ(readArguments(), (std::vector<std::string>{"1", "http://127.0.0.1/"}));
}

// The app blocks its stop signals in every thread, and a mask outlives exec: the browser starts
// with none blocked, so that it ends when it is asked to.
TEST_F(BrowserLauncherTest, TheProgramStartsWithNoSignalBlocked) {
  const fs::path masked = folder / "bin" / "masked";
  // Not a shell, which clears the mask it starts with: awk reads its own.
  std::ofstream(masked) << "#!/usr/bin/awk -f\nBEGIN { while ((getline line < \"/proc/self/status\") > 0)"
                           " if (sub(/^SigBlk:[ \\t]*/, \"\", line)) print line > \""
                        << fifo.string() << "\" }\n";
  fs::permissions(masked, fs::perms::owner_all);
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigset_t before;
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &stopSignals, &before), 0);
  const auto outcome = BrowserLauncher::open("https://example.com/", masked.string());
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ASSERT_EQ(outcome, BrowserLauncher::Outcome::Started);
  EXPECT_EQ(readArguments(), (std::vector<std::string>{"0000000000000000"}));
}

TEST_F(BrowserLauncherTest, TheProgramIsFoundInAbsoluteFoldersOfTheSearchPathOnly) {
  fs::create_directories(folder / "plain");
  std::ofstream(folder / "plain" / "xdg-open") << "not a program\n";
  const std::string bin = (folder / "bin").string();
  EXPECT_EQ(BrowserLauncher::find("xdg-open", (folder / "plain").string() + "::bin:" + bin), program.string());
  EXPECT_EQ(BrowserLauncher::find("xdg-open", bin + "/"), program.string());
  EXPECT_EQ(BrowserLauncher::find("xdg-open", "bin:.:" + (folder / "plain").string()), std::nullopt);
  EXPECT_EQ(BrowserLauncher::find("xdg-open", ""), std::nullopt);
  EXPECT_EQ(BrowserLauncher::open("https://example.com/", (folder / "plain" / "xdg-open").string()),
            BrowserLauncher::Outcome::NoBrowserCommand);
  EXPECT_EQ(BrowserLauncher::open("https://example.com/", (folder / "missing").string()),
            BrowserLauncher::Outcome::NoBrowserCommand);
}

}  // namespace
