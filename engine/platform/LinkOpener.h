#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/services/Links.h"

namespace eng {

// Hands http and https links to the desktop's opener program ("xdg-open" by
// default, the "links.opener" setting in the app). The program is started
// with an argument vector, never through a shell, so nothing in a link is
// ever interpreted: it receives the link as its one argument. Anything but an
// http(s) link is refused with an error line. Finished openers are reaped
// without waiting at each Open and Reap call.
class LinkOpener : public Links {
 public:
  explicit LinkOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  ~LinkOpener() override;
  LinkOpener(const LinkOpener&) = delete;
  LinkOpener& operator=(const LinkOpener&) = delete;

  bool Open(const std::string& url) override;
  // Collects openers that have exited; never blocks.
  void Reap();
  // Waits for every started opener to exit (tests; the app's last frame).
  void WaitAll();
  [[nodiscard]] size_t RunningCount() const { return children_.size(); }

  // "http://" or "https://" (any case) followed by a host, and no control characters.
  [[nodiscard]] static bool IsAllowed(std::string_view url);

 private:
  std::string program_;
  std::vector<pid_t> children_;
};

}  // namespace eng
