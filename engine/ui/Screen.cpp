/*
 * Reads the screen size from the running engine and cuts it down to the rectangle a setting gives.
 * SafeArea parses the setting anew on each call, so a changed value counts at once and a bad one
 * logs each time.
 */
#include "engine/ui/Screen.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// Four comma-separated numbers, blanks allowed around them; nothing else.
bool ParseRect(const std::string& s, Rect& out) {
  float v[4];
  const char* p = s.c_str();
  for (int i = 0; i < 4; ++i) {
    char* end = nullptr;
    v[i] = std::strtof(p, &end);
    // Nothing was read, as in "1,,3,4"; strtof itself skips blanks before a number.
    if (end == p) return false;
    p = end;
    while (*p == ' ') ++p;
    if (i < 3) {
      if (*p != ',') return false;
      ++p;
    }
  }
  if (*p != '\0') return false;
  out = Rect{v[0], v[1], v[2], v[3]};
  return true;
}

}  // namespace

glm::vec2 Screen::Size() {
  if (Engine* e = Engine::Current()) return e->GetInput().screenSize;
  return Input{}.screenSize;
}

Rect Screen::SafeArea() {
  const glm::vec2 size = Size();
  const Rect whole{0, 0, size.x, size.y};
  Engine* e = Engine::Current();
  if (!e) return whole;
  const std::string value = e->GetSettings().Get("screen.safe_area");
  if (value.empty()) return whole;
  Rect r;
  if (!ParseRect(value, r)) {
    Log::Error("Setting screen.safe_area \"" + value + "\" is not x,y,width,height; using the whole screen");
    return whole;
  }
  // On a 720 x 1280 screen "-10,50,800,1000" becomes 0,50,720,1000.
  const glm::vec2 lo = glm::max(r.Min(), whole.Min());
  const glm::vec2 hi = glm::min(r.Max(), whole.Max());
  // Negated so that a NaN edge, which strtof can read and for which > is false, lands here too.
  if (!(hi.x > lo.x && hi.y > lo.y)) {
    Log::Error("Setting screen.safe_area \"" + value + "\" leaves nothing of the " +
               std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)) +
               " screen; using the whole screen");
    return whole;
  }
  return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace eng
