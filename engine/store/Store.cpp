#include "engine/store/Store.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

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
  // The SQLite result behind an Unavailable outcome.
  int rc = SQLITE_OK;
  // Every entry of the file was read, though it may not be writable.
  bool read = false;
};

// How a file is opened: for writing (created when absent), only for reading,
// or immutable, which needs no lock, -wal or -shm file but ignores a journal.
enum class Access { Write, Read, Immutable };

// Locks, permissions and a full disk say nothing about the file's content:
// moving it aside would only hide the player's progress, so those run in
// memory instead. Anything else means the file is not a store we can read.
OpenStatus SqliteFailure(sqlite3* db, int rc) {
  const std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_IOERR:
      return {Outcome::Unavailable, reason, rc};
    default:
      return {Outcome::Corrupt, reason, rc};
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

// A stored number as a float; false when a float cannot hold it (converting
// such a double is undefined). Infinities are floats too.
bool ReadFloat(sqlite3_stmt* s, int column, float& out) {
  const int t = sqlite3_column_type(s, column);
  if (t != SQLITE_FLOAT && t != SQLITE_INTEGER) return false;
  const double d = sqlite3_column_double(s, column);
  if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
  out = float(d);
  return true;
}

// Turns the current row of "SELECT key, type, value, value2" into an entry.
bool DecodeRow(sqlite3_stmt* s, Store::Entry& e) {
  if (sqlite3_column_type(s, 0) != SQLITE_TEXT || sqlite3_column_type(s, 1) != SQLITE_TEXT) return false;
  e.key.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), size_t(sqlite3_column_bytes(s, 0)));
  const std::string_view type(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                              size_t(sqlite3_column_bytes(s, 1)));
  const int t2 = sqlite3_column_type(s, 2);
  float a = 0, b = 0;
  if (type == kTypeNames[0] && t2 == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(s, 2);
    if (v < INT_MIN || v > INT_MAX) return false;
    e.type = Store::Type::Int;
    e.value = int(v);
  } else if (type == kTypeNames[1] && ReadFloat(s, 2, a)) {
    e.type = Store::Type::Float;
    e.value = a;
  } else if (type == kTypeNames[2] && t2 == SQLITE_TEXT) {
    e.type = Store::Type::String;
    e.value = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)),
                          size_t(sqlite3_column_bytes(s, 2)));
  } else if (type == kTypeNames[3] && ReadFloat(s, 2, a) && ReadFloat(s, 3, b)) {
    e.type = Store::Type::Pair;
    e.value = Store::Pair{a, b};
  } else {
    return false;
  }
  return true;
}

struct Header {
  // Absent, empty, or starting with the SQLite magic.
  bool database = true;
  // The file format write version is one SQLite only reads: the file opens
  // but no save would ever reach it.
  bool readOnly = false;
};

// SQLite reads a file of a few bytes as an empty database and would write over
// it, so a non-empty file must start with the SQLite header before it is opened.
// A file we may not read is left for SQLite to report as a permission failure.
Header ReadHeader(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return {};
  static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
  char head[20] = {};
  in.read(head, sizeof head);
  const std::streamsize got = in.gcount();
  Header h;
  h.database = got >= std::streamsize(sizeof kMagic) && std::equal(kMagic, kMagic + sizeof kMagic, head);
  // Byte 18: 1 for a rollback journal, 2 for WAL; anything newer is read-only to SQLite.
  h.readOnly = h.database && got > 18 && static_cast<unsigned char>(head[18]) > 2;
  return h;
}

// A URI for path that SQLite opens as immutable.
std::string ImmutableUri(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  std::string uri = "file://";
  for (const char c : ec ? path : absolute.string()) {
    if (c == '%' || c == '?' || c == '#')
      uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    else
      uri += c;
  }
  return uri + "?immutable=1";
}

// Opens path and checks that it is a store of ours, creating the schema in a
// new or empty file opened for writing. out receives every entry that could
// be read, even when the file is unusable. On failure db is closed and null.
OpenStatus OpenDatabase(const std::string& path, const Header& header, Access access, int busyTimeoutMs,
                        sqlite3*& db, std::vector<Store::Entry>& out) {
  OpenStatus status;
  if (!header.database) return {Outcome::Corrupt, "not a database file"};
  const auto fail = [&](OpenStatus s) {
    sqlite3_close_v2(db);
    db = nullptr;
    return s;
  };
  const bool write = access == Access::Write;
  const std::string name = access == Access::Immutable ? ImmutableUri(path) : path;
  const int flags = write                         ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                    : access == Access::Immutable ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI
                                                  : SQLITE_OPEN_READONLY;
  int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) return fail(SqliteFailure(nullptr, rc));
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, busyTimeoutMs);
  // Closing after a failed check must not checkpoint a journal into a file that is about to be moved aside.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  const auto unreadable = [&](int code) {
    out.clear();
    return fail(SqliteFailure(db, code));
  };

  // Opening is lazy: these reads are what find a file that is not a database.
  sqlite3_int64 version = 0, objects = 0;
  if ((rc = QueryInt(db, "PRAGMA user_version", version)) != SQLITE_OK) return unreadable(rc);
  if ((rc = QueryInt(db, "SELECT count(*) FROM sqlite_master", objects)) != SQLITE_OK) return unreadable(rc);

  if (version == 0 && objects == 0) {
    // First run (or a file left empty by a crash at creation).
    status.read = true;
    if (header.readOnly) return fail({Outcome::Corrupt, "its header marks it read-only"});
    if (!write) return status;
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
    if (!check.Ok()) return unreadable(check.Rc());
    rc = sqlite3_step(check.Get());
    if (rc != SQLITE_ROW) return unreadable(rc);
    const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check.Get(), 0));
    if (!first || std::string_view(first) != "ok")
      return fail({Outcome::Corrupt, first ? first : "integrity check failed"});
  }
  {
    // A row we cannot represent is refused; the others are kept for a rebuilt store.
    std::string badKey;
    int bad = 0;
    Statement rows(db, "SELECT key, type, value, value2 FROM entries");
    if (!rows.Ok()) return unreadable(rows.Rc());
    while ((rc = sqlite3_step(rows.Get())) == SQLITE_ROW) {
      Store::Entry e;
      if (DecodeRow(rows.Get(), e)) {
        out.push_back(std::move(e));
      } else if (bad++ == 0) {
        badKey = std::move(e.key);
      }
    }
    if (rc != SQLITE_DONE) return unreadable(rc);
    if (bad > 0)
      return fail({Outcome::Corrupt,
                   bad == 1 ? fmt::format("unreadable entry '{}'", ValidUtf8(badKey))
                            : fmt::format("unreadable entry '{}' and {} more", ValidUtf8(badKey), bad - 1)});
  }
  status.read = true;
  if (header.readOnly) return fail({Outcome::Corrupt, "its header marks it read-only", SQLITE_OK, true});
  if (!write) return status;
  // Keep what was read: the player still sees their progress this run.
  if (sqlite3_db_readonly(db, "main") == 1)
    return fail({Outcome::Unavailable, "the file is read-only", SQLITE_READONLY, true});
  const auto unwritable = [&](int code) {
    OpenStatus s = SqliteFailure(db, code);
    s.read = s.outcome == Outcome::Unavailable;
    return fail(s);
  };
  if ((rc = Exec(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return unwritable(rc);
  // Reads work without a writable -shm file; taking the write lock finds out.
  if ((rc = Exec(db, "BEGIN IMMEDIATE")) != SQLITE_OK) return unwritable(rc);
  Exec(db, "ROLLBACK");
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return status;
}

// Size of a journal beside an absent or empty main file. SQLite would take
// such a file as new and delete the journal, with every session it holds.
uintmax_t OrphanJournal(const std::string& path) {
  std::error_code ec;
  const bool noMain =
      !fs::exists(path, ec) || (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0);
  if (!noMain || !fs::is_regular_file(path + "-wal", ec)) return 0;
  const uintmax_t size = fs::file_size(path + "-wal", ec);
  return ec ? 0 : size;
}

// Reads the entries of a journal whose main file was lost: its pages over a
// blank first page make a database SQLite reads through the journal. Works on
// copies at scratch, removed afterwards. False when nothing of ours was read.
bool RecoverJournal(const std::string& wal, const std::string& scratch, std::vector<Store::Entry>& out) {
  unsigned char head[32] = {};
  {
    std::ifstream in(wal, std::ios::binary);
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (in.gcount() != sizeof head) return false;
  }
  const auto be32 = [&](int at) {
    return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 |
           head[at + 3];
  };
  if ((be32(0) & ~1u) != 0x377f0682u) return false;
  uint32_t pageSize = be32(8);
  if (pageSize == 1) pageSize = 65536;
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return false;

  std::error_code ec;
  const auto removeScratch = [&] {
    for (const char* side : {"", "-wal", "-shm"}) fs::remove(scratch + side, ec);
  };
  removeScratch();
  fs::copy_file(wal, scratch + "-wal", ec);
  bool ok = !ec;
  if (ok) {
    std::ofstream blank(scratch, std::ios::binary);
    blank << std::string(pageSize, '\0');
    ok = bool(blank);
  }
  if (ok) {
    sqlite3* db = nullptr;
    ok = OpenDatabase(scratch, Header{}, Access::Read, 0, db, out).outcome == Outcome::Ok;
    sqlite3_close_v2(db);
  }
  removeScratch();
  if (!ok) out.clear();
  return ok;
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
  if (fs::exists(path, ec)) {
    fs::rename(path, aside, ec);
    if (ec) return ec.message();
  }
  // Left behind, a journal would be deleted by the fresh store's SQLite.
  if (fs::exists(path + "-wal", ec)) {
    fs::rename(path + "-wal", aside + "-wal", ec);
    if (ec) return ec.message();
  }
  if (fs::exists(path + "-shm", ec)) fs::rename(path + "-shm", aside + "-shm", ec);
  return {};
}

// Copies the file as it stands (a consistent snapshot, journal included) to a
// new "<path>.before-run-..." name. Returns the copy's name, empty on failure.
std::string KeepCopy(sqlite3* db, const std::string& path) {
  const std::string base =
      fmt::format("{}.before-run-{:%Y%m%d-%H%M%S}", path, fmt::localtime(std::time(nullptr)));
  std::string copy = base;
  std::error_code ec;
  for (int n = 2; fs::exists(copy, ec); ++n) copy = fmt::format("{}-{}", base, n);
  Statement vacuum(db, "VACUUM INTO ?1");
  if (!vacuum.Ok()) return {};
  sqlite3_bind_text(vacuum.Get(), 1, copy.c_str(), -1, SQLITE_TRANSIENT);
  return sqlite3_step(vacuum.Get()) == SQLITE_DONE ? copy : std::string();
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
  retry_ = false;
  Attach();
  // A rebuilt store writes the entries it kept.
  if (db_) Save();
  return db_ != nullptr;
}

void Store::Attach() {
  // A failed retry says nothing new: the line at Open already told.
  const bool retrying = retry_;
  retry_ = true;
  const auto unusable = [&](const std::string& reason) {
    if (!retrying) RunInMemory(reason);
  };

  std::error_code ec;
  const fs::path folder = fs::path(path_).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) return unusable(fmt::format("cannot create folder {} ({})", folder.string(), ec.message()));

  std::vector<Entry> loaded;
  OpenStatus status;
  const uintmax_t journal = OrphanJournal(path_);
  const char* emptiness = fs::exists(path_, ec) ? "empty" : "missing";
  if (journal > 0) {
    status = {Outcome::Corrupt,
              fmt::format("the file is {} beside a journal of {} bytes", emptiness, journal)};
  } else {
    status = OpenDatabase(path_, ReadHeader(path_), Access::Write, busyTimeoutMs_, db_, loaded);
  }
  bool rebuilt = false;
  if (status.outcome == Outcome::Corrupt) {
    std::string aside;
    const std::string moveError = MoveAside(path_, aside);
    if (!moveError.empty()) {
      if (!retrying) Adopt(std::move(loaded), false);
      return unusable(
          fmt::format("file is unreadable ({}) and could not be moved aside ({})", status.reason, moveError));
    }
    if (journal > 0) {
      const bool recovered = RecoverJournal(aside + "-wal", path_ + ".recovering", loaded);
      Log::Error(fmt::format(
          "Saved-settings store {} is {} beside a journal of {} bytes; moved it to {} and {}", path_,
          emptiness, journal, aside,
          recovered
              ? fmt::format("started a fresh store with the {} entries read from the journal", loaded.size())
              : "started a fresh store (nothing could be read from the journal; both files are kept)"));
    } else {
      Log::Error(fmt::format(
          "Saved-settings store {} is unreadable ({}); moved it to {} and started a fresh store{}", path_,
          status.reason, aside,
          loaded.empty() ? "" : fmt::format(" with the {} entries that could be read", loaded.size())));
    }
    std::vector<Entry> none;
    status = OpenDatabase(path_, ReadHeader(path_), Access::Write, busyTimeoutMs_, db_, none);
    rebuilt = true;
  }

  if (status.outcome == Outcome::Ok) {
    const auto changes =
        std::count_if(entries_.begin(), entries_.end(), [](const auto& kv) { return kv.second.dirty; });
    // A run that could not read the file started from defaults, so its writes may
    // lower real progress: the file as it was is kept beside it before they land.
    std::string kept;
    if (retrying) {
      const bool overwrites = std::any_of(loaded.begin(), loaded.end(), [&](const Entry& e) {
        if (wipe_) return true;
        const auto it = entries_.find(e.key);
        return it != entries_.end() && it->second.dirty &&
               (it->second.deleted || it->second.value != e.value);
      });
      if (overwrites && (kept = KeepCopy(db_, path_)).empty())
        Log::Error(
            fmt::format("Saved-settings store {} could not keep a copy of itself before this run's "
                        "changes go over it ({})",
                        path_, sqlite3_errmsg(db_)));
    }
    Adopt(std::move(loaded), rebuilt);
    retry_ = false;
    if (retrying)
      Log::Info(fmt::format(
          "Saved-settings store {} can be written again; this run's {} changes go over what it holds{}",
          path_, changes, kept.empty() ? "" : "; the file as it was is kept as " + kept));
    return;
  }
  if (retrying) return;
  if (rebuilt) {
    // The kept entries still wait for a file.
    Adopt(std::move(loaded), true);
    return RunInMemory(status.reason);
  }
  // Read what can be read, so the player sees their progress. Not past a lock:
  // an immutable read could catch a writer halfway.
  const int code = status.rc & 0xff;
  if (!status.read && code != SQLITE_BUSY && code != SQLITE_LOCKED) {
    const Header header = ReadHeader(path_);
    for (const Access access : {Access::Read, Access::Immutable}) {
      loaded.clear();
      sqlite3* db = nullptr;
      status.read = OpenDatabase(path_, header, access, 0, db, loaded).outcome == Outcome::Ok;
      sqlite3_close_v2(db);
      if (status.read) break;
    }
  }
  if (!status.read) return RunInMemory(status.reason);
  Adopt(std::move(loaded), false);
  Log::Error(fmt::format(
      "Saved-settings store {} cannot be written ({}); its {} entries are loaded, but progress this run "
      "cannot be saved unless the file becomes writable",
      path_, status.reason, entries_.size()));
}

void Store::Adopt(std::vector<Entry> loaded, bool dirty) {
  std::map<std::string, Slot, std::less<>> merged;
  // After DeleteAll nothing the file holds is wanted.
  if (!wipe_) {
    for (auto& e : loaded) merged.insert_or_assign(std::move(e.key), Slot{std::move(e.value), dirty});
  }
  for (auto& [key, slot] : entries_) {
    if (slot.dirty) merged.insert_or_assign(key, std::move(slot));
  }
  entries_ = std::move(merged);
}

void Store::RunInMemory(const std::string& reason) {
  Log::Error(fmt::format(
      "Saved-settings store {} cannot be used: {}; progress is kept in memory for this run and saved if the "
      "file becomes usable",
      path_, reason));
}

void Store::Close() {
  Save();
  retry_ = false;
  if (!db_) return;
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void Store::Checkpoint() {
  if (!db_) return;
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK)
    Log::Error(fmt::format("Saved-settings store {} could not copy its journal into the file ({})", path_,
                           sqlite3_errmsg(db_)));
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
  // SQLite keeps NaN as NULL, which the table refuses: one NaN would fail every later save.
  const auto nan = [](float f) { return std::isnan(f); };
  if ((value.index() == 1 && nan(std::get<float>(value))) ||
      (value.index() == 3 && (nan(std::get<Pair>(value).first) || nan(std::get<Pair>(value).second)))) {
    Log::Error(fmt::format(
        "Saved-settings store: \"{}\" cannot hold a value that is not a number; it stays as it was",
        ValidUtf8(key)));
    return;
  }
  auto it = entries_.find(key);
  if (it == entries_.end()) it = entries_.emplace(std::string(key), Slot{}).first;
  it->second = {std::move(value), true, false};
}

void Store::DeleteKey(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    // A file not read yet may hold the key.
    if (!retry_) return;
    it = entries_.emplace(std::string(key), Slot{}).first;
  } else if (it->second.deleted) {
    return;
  }
  it->second = {0, true, true};
}

void Store::DeleteAll() {
  entries_.clear();
  wipe_ = true;
}

bool Store::Pending() const {
  return wipe_ ||
         std::any_of(entries_.begin(), entries_.end(), [](const auto& kv) { return kv.second.dirty; });
}

void Store::Save() {
  if (!Pending()) return;
  if (!db_) {
    if (!retry_) return;
    Attach();
    if (!db_) return;
  }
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
          const std::string name = ValidUtf8(k);
          if constexpr (std::is_same_v<T, float>) {
            out[name] = ShortestDouble(v);
          } else if constexpr (std::is_same_v<T, Pair>) {
            out[name] = {ShortestDouble(v.first), ShortestDouble(v.second)};
          } else if constexpr (std::is_same_v<T, std::string>) {
            out[name] = ValidUtf8(v);
          } else {
            out[name] = v;
          }
        },
        slot.value);
  }
  return out;
}

}  // namespace eng
