/*
 * Checks that web links are handed to an external opener program unchanged and that other strings
 * are refused before any program starts. The fixture writes a small shell script that takes the
 * opener's place and records its arguments in a file, which the tests read back once the opener
 * has finished. The fixture also clears the shared log before each test, so the error lines found
 * there belong to that test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/LinkOpener.h"
#include "engine/services/Links.h"

namespace fs = std::filesystem;

namespace {

// A stand-in for xdg-open that writes each argument it got, NUL-terminated.
class LinkOpenerTest : public testing::Test {
 protected:
  void SetUp() override {
    eng::Log::Clear();
    eng::Log::SetEcho(false);
    // The process id and test name keep tests that run at the same time out of each other's
    // directories.
    dir_ = fs::temp_directory_path() / ("link-opener-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    standIn_ = (dir_ / "opener.sh").string();
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before it is made executable and run.
    std::ofstream(standIn_) << "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" << Argv() << "'\n";
    fs::permissions(standIn_, fs::perms::owner_all);
  }
  void TearDown() override {
    eng::Log::SetEcho(true);
    fs::remove_all(dir_);
  }
  [[nodiscard]] std::string Argv() const { return (dir_ / "argv").string(); }
  // Splitting at NUL keeps spaces, quotes and newlines inside an argument intact. A missing file
  // gives an empty list.
  [[nodiscard]] std::vector<std::string> ReadArgv() const {
    std::ifstream f(Argv(), std::ios::binary);
    std::vector<std::string> out;
    std::string arg;
    while (std::getline(f, arg, '\0')) out.push_back(arg);
    return out;
  }
  [[nodiscard]] bool LoggedError(const std::string& words) const {
    for (const auto& l : eng::Log::Lines())
      if (l.error && l.text.find(words) != std::string::npos) return true;
    return false;
  }

  fs::path dir_;
  std::string standIn_;
};

}  // namespace

TEST_F(LinkOpenerTest, WebLinksReachTheOpenerAsExactlyOneArgument) {
  // Each link would change if a shell or word splitting touched it: "a b  c" would fall into three
  // arguments and lose its double space. The upper-case scheme must be accepted too.
  const std::string links[] = {
      "https://www.instagram.com/studio/",
      "http://example.com/a b  c",
      "https://example.com/?q=\"quoted\"&x='single';echo pwned > pwned.txt",
      "HTTPS://EXAMPLE.COM/$(touch pwned)`touch pwned2`|cat",
  };
  for (const std::string& url : links) {
    SCOPED_TRACE(url);
    // Without this, a link that never reached the opener could be checked against the previous
    // link's record.
    fs::remove(Argv());
    eng::LinkOpener opener(standIn_);
    EXPECT_TRUE(opener.Open(url));
    // The script must have finished writing before its record is read.
    opener.WaitAll();
    EXPECT_EQ(ReadArgv(), std::vector<std::string>{url});
    EXPECT_EQ(opener.RunningCount(), 0u);
  }
  // Nothing in a link was ever run by a shell.
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists("pwned.txt"));
  EXPECT_FALSE(fs::exists("pwned2"));
  EXPECT_EQ(eng::Log::ErrorCount(), 0);
}

TEST_F(LinkOpenerTest, AnythingButAWebLinkIsRefusedWithAnErrorLine) {
  // Covers other schemes, a missing host, an option-like word, an embedded newline, a leading
  // space and a scheme that merely starts with "https".
  const std::string links[] = {"file:///etc/passwd",
                               "javascript:alert(1)",
                               "-rf",
                               "",
                               "https://",
                               "http:///etc",
                               "ftp://example.com",
                               "mailto:a@example.com",
                               "https://example.com/\nrm -rf /",
                               " https://example.com",
                               "httpsx://example.com"};
  for (const std::string& url : links) {
    SCOPED_TRACE(url);
    eng::Log::Clear();
    eng::LinkOpener opener(standIn_);
    EXPECT_FALSE(opener.Open(url));
    EXPECT_TRUE(LoggedError("Link refused")) << "no error line";
    EXPECT_EQ(opener.RunningCount(), 0u);
  }
  EXPECT_FALSE(fs::exists(Argv())) << "the opener was started";
}

TEST_F(LinkOpenerTest, AMissingOpenerProgramIsReportedNotFatal) {
  eng::LinkOpener opener((dir_ / "no-such-opener").string());
  EXPECT_FALSE(opener.Open("https://example.com/"));
  // The error line has to name the program that could not be started.
  EXPECT_TRUE(LoggedError("no-such-opener"));
}

TEST_F(LinkOpenerTest, GameCodeOpensThroughTheCurrentOpener) {
  // Headless default: the link is only logged.
  EXPECT_TRUE(eng::Links::Current().Open("https://example.com/a"));
  ASSERT_FALSE(eng::Log::Lines().empty());
  EXPECT_EQ(eng::Log::Lines().back().text, "Open link: https://example.com/a");
  EXPECT_FALSE(fs::exists(Argv()));

  eng::LinkOpener opener(standIn_);
  eng::Links::SetCurrent(&opener);
  EXPECT_TRUE(eng::Links::Current().Open("https://example.com/b"));
  opener.WaitAll();
  // The opener is a local object, so it is unregistered before it goes out of scope.
  eng::Links::SetCurrent(nullptr);
  EXPECT_EQ(ReadArgv(), std::vector<std::string>{"https://example.com/b"});
}
