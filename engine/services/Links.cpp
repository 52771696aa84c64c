/*
 * Routes link requests to whichever opener is installed, held as a plain non-owning pointer, and
 * falls back to a logging one when it is null.
 */
#include "engine/services/Links.h"

#include "engine/core/Log.h"

namespace eng {

namespace {

class LoggedLinks : public Links {
 public:
  bool Open(const std::string& url) override {
    Log::Info("Open link: " + url);
    return true;
  }
};

LoggedLinks gLogged;
Links* gCurrentLinks = nullptr;

}  // namespace

Links& Links::Current() { return gCurrentLinks ? *gCurrentLinks : gLogged; }

void Links::SetCurrent(Links* opener) { gCurrentLinks = opener; }

}  // namespace eng
