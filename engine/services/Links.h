#pragma once
#include <string>

namespace eng {

// Opens web links for the game (the studio's profile button). The window
// build installs the desktop opener; headless runs and tests get the default,
// which only logs "Open link: <url>" and opens nothing.
class Links {
 public:
  virtual ~Links() = default;
  // True when the link was handed to the opener. A refused or failed link is
  // reported in the log and gives false; it never throws.
  virtual bool Open(const std::string& url) = 0;

  // The opener of this run; never none.
  [[nodiscard]] static Links& Current();
  // Installs opener (none: back to the logging default). The caller keeps it alive.
  static void SetCurrent(Links* opener);
};

}  // namespace eng
