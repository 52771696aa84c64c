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
Links* gCurrent = nullptr;

}  // namespace

Links& Links::Current() { return gCurrent ? *gCurrent : gLogged; }

void Links::SetCurrent(Links* opener) { gCurrent = opener; }

}  // namespace eng
