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
// The store never throws and never takes the game down, and never deletes a
// save. A file that is not a readable store of ours is moved aside (kept,
// never overwritten) and a fresh store starts with whatever entries could be
// read; a file that cannot be written (locked, a read-only folder) is read if
// possible and the run goes on in memory, trying the file again at each Save.
// Each such change of state is one log line.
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
  // replacing whatever is in memory. A corrupt, truncated or foreign file, one
  // whose header marks it read-only, or an empty file beside a journal is
  // renamed to "<path>.corrupt-YYYYMMDD-HHMMSS" (with -2, -3, ... if that name
  // is taken; its -wal and -shm files go along) and a fresh store is created
  // holding the entries that could be read (from the journal, for an empty
  // file). Returns false when the file cannot be written: the store then runs
  // in memory with what could be read, and each Save tries the file again.
  bool Open(const std::string& path);
  // Saves (a last try for a store in memory), then closes the file. The values
  // stay readable; later writes stay in memory until the next Open.
  void Close();
  // How long a file locked by another connection is waited for before an
  // open or a save gives up; takes effect at the next Open.
  void SetBusyTimeout(int milliseconds) { busyTimeoutMs_ = milliseconds; }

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
  // the next Save. Does nothing when nothing changed. A store in memory since
  // Open first tries the file again; once it can be written, this run's
  // changes are written over what it holds (the file's other keys are loaded).
  void Save();
  // Copies what the journal holds into the main file, without waiting for
  // other connections, so the file alone is current. Failures are logged.
  void Checkpoint();

  // Every entry, sorted by key.
  [[nodiscard]] std::vector<Entry> All() const;
  // Key -> value: int as integer, float as number, text as string, pair as [a, b].
  // Keys and texts that are not UTF-8 show their invalid bytes as "\xNN".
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
  [[nodiscard]] bool Pending() const;
  bool WritePending(std::string& error);
  // Finds the file at path_ and takes its entries under this run's pending
  // changes; leaves db_ null (and retry_ set) when it cannot be written.
  void Attach();
  // Entries read from the file, with this run's pending changes over them.
  void Adopt(std::vector<Entry> loaded, bool dirty);
  void RunInMemory(const std::string& reason);

  std::string path_;
  sqlite3* db_ = nullptr;
  std::map<std::string, Slot, std::less<>> entries_;
  // DeleteAll is pending: Save clears the table before writing.
  bool wipe_ = false;
  // Open could not write the file: Save tries it again.
  bool retry_ = false;
  int busyTimeoutMs_ = 2000;
};

}  // namespace eng
