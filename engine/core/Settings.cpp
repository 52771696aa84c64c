/*
 * Answers setting lookups from three maps and the process environment, and fills one of those maps
 * from a JSON file. Get and GetBool each walk the sources themselves and stop at the first that
 * has the key, so a change to the order must be made in both.
 */
#include "engine/core/Settings.h"

#include <cctype>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/JsonFile.h"

namespace eng {

// Keys are merged into file_, so a second load replaces equal keys and keeps the rest. Values
// other than strings are stored as compact JSON text: a JSON true becomes the text true, which
// GetBool accepts.
void Settings::LoadFile(const std::string& path) {
  if (JsonFile::Absent(path)) return;  // no settings file is the usual case
  nlohmann::json doc;
  std::string error;
  if (!JsonFile::Read(path, doc, error)) {
    Log::Error("Settings file " + error + "; ignored");
    return;
  }
  if (!doc.is_object()) {
    Log::Error("Settings file " + path + " is not a JSON object; ignored");
    return;
  }
  // Depth is bounded by the reader, so dumping any value is safe.
  for (auto& [k, v] : doc.items())
    file_[k] = v.is_string() ? v.get<std::string>()
                             : v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Settings::Get(const std::string& key, const std::string& fallback) const {
  if (auto it = values_.find(key); it != values_.end()) return it->second;
  std::string env = "CARRUNNER_";
  for (char c : key) env += (c == '.' || c == '-') ? '_' : char(std::toupper(static_cast<unsigned char>(c)));
  if (const char* e = std::getenv(env.c_str())) return e;
  if (auto it = file_.find(key); it != file_.end()) return it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  return fallback;
}

bool Settings::GetBool(std::string_view key, bool fallback) const {
  // Any other text, TRUE included, counts as false; the fallback is only for a key found nowhere.
  const auto on = [](std::string_view v) { return v == "1" || v == "true" || v == "on" || v == "yes"; };
  constexpr std::string_view kPrefix = "CARRUNNER_";
  char env[128];
  // The prefix takes 10 bytes and the terminator 1, so keys of up to 117 characters fit; longer
  // ones go through Get.
  if (key.size() + kPrefix.size() >= sizeof env)
    return on(Get(std::string(key), fallback ? "true" : "false"));
  // The same order as Get.
  if (auto it = values_.find(key); it != values_.end()) return on(it->second);
  size_t n = kPrefix.copy(env, kPrefix.size());
  for (char c : key)
    env[n++] = (c == '.' || c == '-') ? '_' : char(std::toupper(static_cast<unsigned char>(c)));
  env[n] = '\0';
  if (const char* e = std::getenv(env)) return on(e);
  if (auto it = file_.find(key); it != file_.end()) return on(it->second);
  if (auto it = defaults_.find(key); it != defaults_.end()) return on(it->second);
  return fallback;
}

}  // namespace eng
