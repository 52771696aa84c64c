#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;

namespace eng {

// The player's saved progress: a persistent key-value store of ints, floats,
// texts and float pairs kept in one SQLite file. Reads and writes work on
// memory; Save() puts the pending changes on disk in one transaction.
//
// The store never throws and never takes the game down. A file that is not a
// readable store of ours is moved aside (kept, never overwritten) and the game
// starts as on a first run; a location that cannot be written at all leaves
// the store in memory for the run. Each such event is one error line.
class Store {
 public:
  enum class Type { Int, Float, String, Pair };
  using Pair = std::pair<float, float>;
  // Alternatives in the order of Type.
  using Value = std::variant<int, float, std::string, Pair>;
  struct Entry {
    std::string key;
    Type type = Type::Int;
    Value value;
    bool operator==(const Entry&) const = default;
  };

  Store() = default;
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Opens or creates the file at path (and its folders) and loads every entry,
  // replacing whatever is in memory. A corrupt, truncated or foreign file is
  // renamed to "<path>.corrupt-YYYYMMDD-HHMMSS" (with -2, -3, ... if that name
  // is taken; its -wal and -shm files go along) and a fresh store is created.
  // Returns false when no file could be used and the store runs in memory.
  bool Open(const std::string& path);
  // Saves, then closes the file. The values stay readable; later writes stay
  // in memory until the next Open.
  void Close();

  // Reads fall back to the default when the key is absent or holds another
  // type than asked (an int is not read as a float, nor the other way round).
  [[nodiscard]] int GetInt(std::string_view key, int def = 0) const;
  [[nodiscard]] float GetFloat(std::string_view key, float def = 0) const;
  [[nodiscard]] std::string GetString(std::string_view key, std::string def = "") const;
  [[nodiscard]] Pair GetPair(std::string_view key, Pair def = {0, 0}) const;
  [[nodiscard]] bool HasKey(std::string_view key) const;

  // Writes replace the value and its type; they reach the disk on Save.
  void SetInt(std::string_view key, int value) { Put(key, value); }
  void SetFloat(std::string_view key, float value) { Put(key, value); }
  void SetString(std::string_view key, std::string value) { Put(key, std::move(value)); }
  void SetPair(std::string_view key, Pair value) { Put(key, value); }
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Commits every pending write and deletion at once. On failure the file is
  // left as it was, one error line is logged and the changes stay pending for
  // the next Save. Does nothing when nothing changed or the store is in memory.
  void Save();

  // Every entry, sorted by key.
  [[nodiscard]] std::vector<Entry> All() const;
  // Key -> value: int as integer, float as number, text as string, pair as [a, b].
  [[nodiscard]] nlohmann::json ToJson() const;
  [[nodiscard]] const std::string& Path() const { return path_; }
  // True when no file backs the store: not opened, closed, or the file was unusable.
  [[nodiscard]] bool InMemory() const { return db_ == nullptr; }

 private:
  struct Slot {
    Value value;
    bool dirty = false;
    // Kept as a tombstone until Save has deleted the row.
    bool deleted = false;
  };

  void Put(std::string_view key, Value value);
  template <class T>
  [[nodiscard]] const T* Find(std::string_view key) const;
  bool WritePending(std::string& error);
  bool RunInMemory(const std::string& reason);

  std::string path_;
  sqlite3* db_ = nullptr;
  std::map<std::string, Slot, std::less<>> entries_;
  // DeleteAll is pending: Save clears the table before writing.
  bool wipe_ = false;
};

}  // namespace eng
