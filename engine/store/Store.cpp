#include "engine/store/Store.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

namespace eng {
namespace {
namespace fs = std::filesystem;

constexpr int kSchemaVersion = 1;
// Type names as stored in the file, indexed by Store::Type.
constexpr const char* kTypeNames[] = {"int", "float", "text", "pair"};

enum class Outcome { Ok, Corrupt, Unavailable };
struct OpenStatus {
  Outcome outcome = Outcome::Ok;
  std::string reason;
};

// Locks, permissions and a full disk say nothing about the file's content:
// moving it aside would only hide the player's progress, so those run in
// memory instead. Anything else means the file is not a store we can read.
OpenStatus SqliteFailure(sqlite3* db, int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_IOERR:
      return {Outcome::Unavailable, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    default:
      return {Outcome::Corrupt, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
  }
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : rc_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  [[nodiscard]] bool Ok() const { return rc_ == SQLITE_OK; }
  [[nodiscard]] int Rc() const { return rc_; }
  [[nodiscard]] sqlite3_stmt* Get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

// Runs a query that yields one integer.
int QueryInt(sqlite3* db, const char* sql, sqlite3_int64& out) {
  Statement s(db, sql);
  if (!s.Ok()) return s.Rc();
  const int rc = sqlite3_step(s.Get());
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
  out = sqlite3_column_int64(s.Get(), 0);
  return SQLITE_OK;
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Turns the current row of "SELECT key, type, value, value2" into an entry.
bool DecodeRow(sqlite3_stmt* s, Store::Entry& e) {
  if (sqlite3_column_type(s, 0) != SQLITE_TEXT || sqlite3_column_type(s, 1) != SQLITE_TEXT) return false;
  e.key.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), size_t(sqlite3_column_bytes(s, 0)));
  const std::string_view type(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                              size_t(sqlite3_column_bytes(s, 1)));
  const int t2 = sqlite3_column_type(s, 2);
  const int t3 = sqlite3_column_type(s, 3);
  const auto number = [](int t) { return t == SQLITE_FLOAT || t == SQLITE_INTEGER; };
  if (type == kTypeNames[0] && t2 == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(s, 2);
    if (v < INT_MIN || v > INT_MAX) return false;
    e.type = Store::Type::Int;
    e.value = int(v);
  } else if (type == kTypeNames[1] && number(t2)) {
    e.type = Store::Type::Float;
    e.value = float(sqlite3_column_double(s, 2));
  } else if (type == kTypeNames[2] && t2 == SQLITE_TEXT) {
    e.type = Store::Type::String;
    e.value = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)),
                          size_t(sqlite3_column_bytes(s, 2)));
  } else if (type == kTypeNames[3] && number(t2) && number(t3)) {
    e.type = Store::Type::Pair;
    e.value = Store::Pair{float(sqlite3_column_double(s, 2)), float(sqlite3_column_double(s, 3))};
  } else {
    return false;
  }
  return true;
}

// SQLite reads a file of a few bytes as an empty database and would write over
// it, so a non-empty file must start with the SQLite header before it is opened.
bool LooksLikeDatabase(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0) return true;
  static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
  char head[sizeof kMagic] = {};
  std::ifstream in(path, std::ios::binary);
  in.read(head, sizeof head);
  return in.gcount() == sizeof head && std::equal(head, head + sizeof head, kMagic);
}

// Opens path and checks that it is a store of ours, creating the schema in a
// new or empty file. On failure db is closed and null.
OpenStatus OpenDatabase(const std::string& path, sqlite3*& db, std::vector<Store::Entry>& out) {
  OpenStatus status;
  if (!LooksLikeDatabase(path)) return {Outcome::Corrupt, "not a database file"};
  const auto fail = [&](OpenStatus s) {
    sqlite3_close_v2(db);
    db = nullptr;
    return s;
  };
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(SqliteFailure(nullptr, rc));
  sqlite3_extended_result_codes(db, 1);
  // Closing after a failed check must not checkpoint a journal into a file that is about to be moved aside.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // Opening is lazy: these reads are what find a file that is not a database.
  sqlite3_int64 version = 0, objects = 0;
  if ((rc = QueryInt(db, "PRAGMA user_version", version)) != SQLITE_OK) return fail(SqliteFailure(db, rc));
  if ((rc = QueryInt(db, "SELECT count(*) FROM sqlite_master", objects)) != SQLITE_OK)
    return fail(SqliteFailure(db, rc));

  if (version == 0 && objects == 0) {
    // First run (or a file left empty by a crash at creation).
    if ((rc = Exec(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK ||
        (rc = Exec(db,
                   "BEGIN IMMEDIATE;"
                   "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL,"
                   " value NOT NULL, value2 REAL);"
                   "PRAGMA user_version=1;"
                   "COMMIT")) != SQLITE_OK)
      return fail(SqliteFailure(db, rc));
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return status;
  }
  if (version != kSchemaVersion)
    return fail({Outcome::Corrupt,
                 version == 0 ? "not a saved-settings database"
                              : fmt::format("schema version {}, expected {}", version, kSchemaVersion)});
  {
    Statement check(db, "PRAGMA quick_check");
    if (!check.Ok()) return fail(SqliteFailure(db, check.Rc()));
    rc = sqlite3_step(check.Get());
    if (rc != SQLITE_ROW) return fail(SqliteFailure(db, rc));
    const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check.Get(), 0));
    if (!first || std::string_view(first) != "ok")
      return fail({Outcome::Corrupt, first ? first : "integrity check failed"});
  }
  {
    Statement rows(db, "SELECT key, type, value, value2 FROM entries");
    if (!rows.Ok()) return fail(SqliteFailure(db, rows.Rc()));
    while ((rc = sqlite3_step(rows.Get())) == SQLITE_ROW) {
      Store::Entry e;
      if (!DecodeRow(rows.Get(), e))
        return fail({Outcome::Corrupt, fmt::format("unreadable entry '{}'", e.key)});
      out.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) return fail(SqliteFailure(db, rc));
  }
  // Keep what was read: the player still sees their progress this run.
  if (sqlite3_db_readonly(db, "main") == 1) return fail({Outcome::Unavailable, "the file is read-only"});
  if ((rc = Exec(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(SqliteFailure(db, rc));
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return status;
}

// Renames a bad store file (and its side files) out of the way. Returns an
// error text, empty on success.
std::string MoveAside(const std::string& path, std::string& aside) {
  const std::string base =
      fmt::format("{}.corrupt-{:%Y%m%d-%H%M%S}", path, fmt::localtime(std::time(nullptr)));
  aside = base;
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
    aside = fmt::format("{}-{}", base, n);
  fs::rename(path, aside, ec);
  if (ec) return ec.message();
  for (const char* side : {"-wal", "-shm"}) {
    if (fs::exists(path + side, ec)) fs::rename(path + side, aside + side, ec);
  }
  return {};
}

// The float's shortest decimal form, so a dump shows 0.1 rather than 0.10000000149011612.
double ShortestDouble(float f) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, f).ptr;
  double d = f;
  std::from_chars(text, end, d);
  return d;
}

}  // namespace

Store::~Store() { Close(); }

bool Store::Open(const std::string& path) {
  Close();
  path_ = path;
  entries_.clear();
  wipe_ = false;

  std::error_code ec;
  const fs::path folder = fs::path(path).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) return RunInMemory(fmt::format("cannot create folder {} ({})", folder.string(), ec.message()));

  std::vector<Entry> loaded;
  OpenStatus status = OpenDatabase(path, db_, loaded);
  if (status.outcome == Outcome::Corrupt) {
    std::string aside;
    const std::string moveError = MoveAside(path, aside);
    if (!moveError.empty())
      return RunInMemory(
          fmt::format("file is unreadable ({}) and could not be moved aside ({})", status.reason, moveError));
    Log::Error(
        fmt::format("Saved-settings store {} is unreadable ({}); moved it to {} and started a fresh store",
                    path, status.reason, aside));
    loaded.clear();
    status = OpenDatabase(path, db_, loaded);
  }
  for (auto& e : loaded) entries_.emplace(std::move(e.key), Slot{std::move(e.value)});
  if (status.outcome != Outcome::Ok) return RunInMemory(status.reason);
  return true;
}

bool Store::RunInMemory(const std::string& reason) {
  Log::Error(fmt::format(
      "Saved-settings store {} cannot be used: {}; progress is kept in memory for this run", path_, reason));
  return false;
}

void Store::Close() {
  if (!db_) return;
  Save();
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

template <class T>
const T* Store::Find(std::string_view key) const {
  const auto it = entries_.find(key);
  if (it == entries_.end() || it->second.deleted) return nullptr;
  return std::get_if<T>(&it->second.value);
}

int Store::GetInt(std::string_view key, int def) const {
  const int* v = Find<int>(key);
  return v ? *v : def;
}

float Store::GetFloat(std::string_view key, float def) const {
  const float* v = Find<float>(key);
  return v ? *v : def;
}

std::string Store::GetString(std::string_view key, std::string def) const {
  const std::string* v = Find<std::string>(key);
  return v ? *v : def;
}

Store::Pair Store::GetPair(std::string_view key, Pair def) const {
  const Pair* v = Find<Pair>(key);
  return v ? *v : def;
}

bool Store::HasKey(std::string_view key) const {
  const auto it = entries_.find(key);
  return it != entries_.end() && !it->second.deleted;
}

void Store::Put(std::string_view key, Value value) {
  auto it = entries_.find(key);
  if (it == entries_.end()) it = entries_.emplace(std::string(key), Slot{}).first;
  it->second = {std::move(value), true, false};
}

void Store::DeleteKey(std::string_view key) {
  const auto it = entries_.find(key);
  if (it == entries_.end() || it->second.deleted) return;
  it->second = {0, true, true};
}

void Store::DeleteAll() {
  entries_.clear();
  wipe_ = true;
}

void Store::Save() {
  if (!db_) return;
  const bool pending =
      wipe_ || std::any_of(entries_.begin(), entries_.end(), [](const auto& kv) { return kv.second.dirty; });
  if (!pending) return;
  std::string error;
  if (!WritePending(error)) {
    Exec(db_, "ROLLBACK");
    Log::Error(fmt::format(
        "Saved-settings store {} could not save ({}); the changes are kept for the next save", path_, error));
    return;
  }
  wipe_ = false;
  std::erase_if(entries_, [](const auto& kv) { return kv.second.deleted; });
  for (auto& [key, slot] : entries_) slot.dirty = false;
}

// One transaction; statements are finalized before the caller rolls back.
bool Store::WritePending(std::string& error) {
  const auto fail = [&] {
    error = sqlite3_errmsg(db_);
    return false;
  };
  if (Exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) return fail();
  if (wipe_ && Exec(db_, "DELETE FROM entries") != SQLITE_OK) return fail();
  const Statement put(db_, "INSERT OR REPLACE INTO entries(key, type, value, value2) VALUES(?1, ?2, ?3, ?4)");
  const Statement remove(db_, "DELETE FROM entries WHERE key = ?1");
  if (!put.Ok() || !remove.Ok()) return fail();
  for (const auto& [key, slot] : entries_) {
    if (!slot.dirty) continue;
    sqlite3_stmt* s = slot.deleted ? remove.Get() : put.Get();
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
    if (!slot.deleted) {
      sqlite3_bind_text(s, 2, kTypeNames[slot.value.index()], -1, SQLITE_STATIC);
      std::visit(
          [s](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) {
              sqlite3_bind_int(s, 3, v);
            } else if constexpr (std::is_same_v<T, float>) {
              sqlite3_bind_double(s, 3, v);
            } else if constexpr (std::is_same_v<T, std::string>) {
              sqlite3_bind_text(s, 3, v.data(), int(v.size()), SQLITE_STATIC);
            } else {
              sqlite3_bind_double(s, 3, v.first);
              sqlite3_bind_double(s, 4, v.second);
            }
          },
          slot.value);
    }
    if (sqlite3_step(s) != SQLITE_DONE) return fail();
  }
  if (Exec(db_, "COMMIT") != SQLITE_OK) return fail();
  return true;
}

std::vector<Store::Entry> Store::All() const {
  std::vector<Entry> out;
  for (const auto& [key, slot] : entries_) {
    if (!slot.deleted) out.push_back({key, Type(slot.value.index()), slot.value});
  }
  return out;
}

nlohmann::json Store::ToJson() const {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, slot] : entries_) {
    if (slot.deleted) continue;
    std::visit(
        [&out, &k = key](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, float>) {
            out[k] = ShortestDouble(v);
          } else if constexpr (std::is_same_v<T, Pair>) {
            out[k] = {ShortestDouble(v.first), ShortestDouble(v.second)};
          } else {
            out[k] = v;
          }
        },
        slot.value);
  }
  return out;
}

}  // namespace eng
