#pragma once
#include <map>
#include <string>
#include <string_view>

namespace eng {

// Run settings: text values by key, from (lowest to highest priority) built-in
// defaults, a "settings.json" object in the save directory, environment
// variables CARRUNNER_<KEY> (key upper-cased, '.' and '-' as '_'), and
// command-line "--set key=value".
class Settings {
 public:
  void SetDefault(const std::string& key, const std::string& value) { defaults_[key] = value; }
  void Set(const std::string& key, const std::string& value) { values_[key] = value; }
  // Reads settings.json from dir if present; a broken file is reported and ignored.
  void LoadFile(const std::string& path);
  [[nodiscard]] std::string Get(const std::string& key, const std::string& fallback = "") const;
  // Makes no copy: read every frame (haptics) without reaching the heap.
  [[nodiscard]] bool GetBool(std::string_view key, bool fallback) const;

 private:
  std::map<std::string, std::string, std::less<>> defaults_;
  std::map<std::string, std::string, std::less<>> file_;
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace eng
