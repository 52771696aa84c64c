/*
 * Turns the argument list into the fields of a CommandLine in one left-to-right pass. Options that
 * take text store it, numbers are checked in full first, and the first bad argument stops the pass
 * with a message in error. Fields set before that point keep their new values, so a caller should
 * use them only after true. The game name is judged after the pass, against the same five names
 * Usage prints.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace app {

const char* CommandLine::Usage() {
  return "usage: carrunner [--game car-runner|arcade-idle|merge-clicker|merge-gate|runner-merge] [--scene "
         "NAME]\n"
         "                 [--headless] [--frames N] [--dt SECONDS] [--seed N] [--save-dir DIR]\n"
         "                 [--script FILE] [--dump-state FILE|-] [--screenshot FILE] [--autoplay]\n"
         "                 [--dump-fields TYPE[,TYPE]...] [--content DIR] [--set KEY=VALUE]...\n"
         "                 [--log FILE] [--quiet]\n";
}

bool CommandLine::Parse(int argc, char** argv, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i past the value it takes, so the loop does not read that text as an option. The next
    // argument is taken whatever it looks like, which lets "-" reach --dump-state.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      help = true;
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "--autoplay") {
      autoplay = true;
    } else if (a == "--quiet") {
      quiet = true;
    } else if (a == "--log") {
      if (!value(logFile)) return false;
    } else if (a == "--game") {
      if (!value(game)) return false;
    } else if (a == "--scene") {
      if (!value(scene)) return false;
    } else if (a == "--save-dir") {
      if (!value(saveDir)) return false;
    } else if (a == "--script") {
      if (!value(script)) return false;
    } else if (a == "--dump-state") {
      if (!value(dumpState)) return false;
    } else if (a == "--dump-fields") {
      if (!value(v)) return false;
      // "A,B" gives "A" with start 0, then "B" with start 2, where no further comma ends the loop.
      // "A," leaves start at the end of the text, so the last name is empty and refused.
      for (size_t start = 0;;) {
        const size_t comma = v.find(',', start);
        const std::string type =
            v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (type.empty()) {
          error = "--dump-fields needs component type names separated by commas, got \"" + v + "\"";
          return false;
        }
        dumpFields.push_back(type);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else if (a == "--screenshot") {
      if (!value(screenshot)) return false;
    } else if (a == "--content") {
      if (!value(contentDir)) return false;
    } else if (a == "--frames" || a == "--seed") {
      if (!value(v)) return false;
      long long n = 0;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      // Parsing must consume the whole text: "12x" stops at the x and is refused, as are an empty
      // value and one too large for long long.
      if (ec != std::errc() || p != v.data() + v.size() || n < 0) {
        error = a + " needs a whole number of 0 or more, got \"" + v + "\"";
        return false;
      }
      if (a == "--frames")
        frames = long(n);
      else
        seed = static_cast<unsigned long long>(n);
    } else if (a == "--dt") {
      if (!value(v)) return false;
      char* end = nullptr;
      const float d = std::strtof(v.c_str(), &end);
      // Written as !(d > 0) so that NaN, which fails every comparison, is refused too. Exactly 1
      // is allowed.
      if (end == v.c_str() || *end != '\0' || !(d > 0.0f) || d > 1.0f) {
        error = "--dt needs seconds between 0 and 1, got \"" + v + "\"";
        return false;
      }
      dt = d;
      dtGiven = true;
    } else if (a == "--set") {
      if (!value(v)) return false;
      const auto eq = v.find('=');
      // Only the first '=' splits, so "a=b=c" sets a to "b=c". An empty value is fine, an empty
      // key is not.
      if (eq == std::string::npos || eq == 0) {
        error = "--set needs KEY=VALUE, got \"" + v + "\"";
        return false;
      }
      settings.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else {
      error = "unknown option \"" + a + "\"";
      return false;
    }
  }
  static const char* games[] = {"car-runner", "arcade-idle", "merge-clicker", "merge-gate", "runner-merge"};
  bool known = false;
  for (const char* g : games) known = known || game == g;
  if (!known) {
    error = "unknown game \"" + game + "\"";
    return false;
  }
  return true;
}

}  // namespace app
