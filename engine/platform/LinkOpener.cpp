/*
 * Hands web links to an external program and keeps track of the processes it starts. Open first
 * collects finished children, then checks the link and the program before spawning, and remembers
 * the new pid. Reap collects without blocking, whereas WaitAll blocks until the remembered
 * children have ended.
 */
#include "engine/platform/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/core/Log.h"

extern char** environ;

namespace eng {

namespace {

// The prefix must be given in lower case, as only s is folded.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// A refused link may hold anything; keep the log one readable line.
std::string Printable(std::string_view url) {
  std::string out;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    // Control bytes become hex escapes, so a newline is written as \x0a.
    if (u < 0x20 || u == 0x7f) {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[u >> 4];
      out += hex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// Does not wait: a child still running is left to run on.
LinkOpener::~LinkOpener() { Reap(); }

bool LinkOpener::IsAllowed(std::string_view url) {
  size_t rest = 0;
  if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else
    return false;
  if (rest >= url.size() || url[rest] == '/') return false;  // no host
  return std::none_of(url.begin(), url.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

namespace {

bool Runnable(const std::string& program) {
  if (program.empty()) return false;
  // A name with a slash is a path and is not looked up in PATH.
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  while (true) {
    const size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    // An empty PATH entry means the current directory.
    if (dir.empty()) dir = ".";
    if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    dirs.remove_prefix(colon + 1);
  }
}

}  // namespace

bool LinkOpener::Open(const std::string& url) {
  Reap();
  if (!IsAllowed(url)) {
    Log::Error("Link refused (only http and https links are opened): \"" + Printable(url) + "\"");
    return false;
  }
  // argv needs writable strings, hence the copies. The link is passed as one argument with no
  // shell in between, so characters such as & or ; in it are not interpreted.
  std::string program = program_;
  std::string arg = url;
  char* argv[] = {program.data(), arg.data(), nullptr};
  // Some spawn implementations (user-mode emulators, older C libraries) report
  // a missing program only as the child's exit code: look for it first.
  if (!Runnable(program_)) {
    Log::Error("Cannot open link \"" + url + "\": starting \"" + program_ +
               "\" failed: " + std::strerror(ENOENT));
    return false;
  }
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::Error("Cannot open link \"" + url + "\": starting \"" + program_ +
               "\" failed: " + std::strerror(rc));
    return false;
  }
  children_.push_back(pid);
  Log::Info("Open link: " + url);
  return true;
}

void LinkOpener::Reap() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    // A result of 0 means still running, so the pid is kept. ECHILD means there is no such child
    // left to wait for, and keeping its pid would retry it forever.
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

void LinkOpener::WaitAll() {
  for (pid_t pid : children_) {
    int status = 0;
    // A signal can interrupt the wait before the child ends, so only EINTR repeats it; other
    // errors move on to the next pid.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  children_.clear();
}

}  // namespace eng
