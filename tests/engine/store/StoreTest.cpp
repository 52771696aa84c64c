/*
 * Exercises a typed key-value store kept in an SQLite file: exact round trips, batched saving, and
 * recovery when the file is corrupt, locked or not writable. Changes stay in memory until Save or
 * the destructor commits them, so tests close a Store by scope and open the path again to see what
 * landed. The helpers go behind the store's back with raw bytes, raw SQL or a second connection.
 * Tests then compare entries, files moved aside and exact log counts, so the log is cleared after
 * the setup and before the Open being tested.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <set>

#include "engine/core/Log.h"
#include "engine/store/Store.h"

namespace eng {
namespace {
namespace fs = std::filesystem;
using Type = Store::Type;

// A missing file reads as an empty string, so callers that depend on its content check for that
// first.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before
// anything opens it next.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the file directly, as another program would.
void RawSql(const fs::path& path, const char* sql) {
  // sqlite3_open creates a missing file, so this can also build a database from nothing.
  sqlite3* db = nullptr;
  // A fatal assertion returns from this helper only; the calling test runs on.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  // Closing the last connection folds a write-ahead journal into the main file, so ReadBytes
  // afterwards sees the whole database.
  sqlite3_close(db);
}

// Main files moved aside next to the store (not their -wal/-shm companions).
std::vector<fs::path> AsideFiles(const fs::path& store) {
  std::vector<fs::path> out;
  const std::string prefix = store.filename().string() + ".corrupt-";
  for (const auto& e : fs::directory_iterator(store.parent_path())) {
    const std::string name = e.path().filename().string();
    if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm"))
      out.push_back(e.path());
  }
  // Directory order is unspecified. Sorting by name makes the result repeatable, but it does not
  // tell which file was moved first.
  std::sort(out.begin(), out.end());
  return out;
}

// Another connection holding the file's lock until it is closed, as a second
// copy of the game or a tool would.
class Locker {
 public:
  explicit Locker(const std::string& path) {
    sqlite3_open(path.c_str(), &db_);
    // Under write-ahead logging BEGIN EXCLUSIVE alone still lets readers in. The exclusive locking
    // mode, set before the file is first touched, shuts them out too, so even opening the store
    // for reading fails.
    sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM sqlite_master",
                 nullptr, nullptr, nullptr);
  }
  ~Locker() { Release(); }
  // A copy would close the same connection a second time.
  Locker(const Locker&) = delete;
  Locker& operator=(const Locker&) = delete;
  void Release() {
    // Closing rolls back the open transaction and drops the lock. The pointer is then cleared
    // because the destructor calls this again, and sqlite3_close does nothing on null.
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Picks the setter from the type the variant holds; the entry's own type tag is not read. The two
// must agree in test data, or comparing with All() fails.
void Write(Store& store, const Store::Entry& e) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        // The branches must be constexpr: a plain if would compile every setter call for every
        // held type. A type without a branch here would be skipped without a word.
        if constexpr (std::is_same_v<T, int>) store.SetInt(e.key, v);
        if constexpr (std::is_same_v<T, float>) store.SetFloat(e.key, v);
        if constexpr (std::is_same_v<T, std::string>) store.SetString(e.key, v);
        if constexpr (std::is_same_v<T, Store::Pair>) store.SetPair(e.key, v);
      },
      e.value);
}

// Entries of a saved game used as the starting file.
const std::vector<Store::Entry> kSaved = {
    {"Level", Type::Int, 7},
    {"Sound", Type::String, std::string("Enabled")},
    {"TotalCurrency", Type::Float, 5.5f},
};

// The destructor saves on return, so the file is complete and closed when the caller goes on. With
// no entries it still leaves a database with an empty table, ready for raw inserts.
void Seed(const std::string& path, const std::vector<Store::Entry>& entries = kSaved) {
  Store store;
  ASSERT_TRUE(store.Open(path));
  for (const auto& e : entries) Write(store, e);
}

// The result of Open is ignored: a file that cannot be opened shows up as wrong entries, and as an
// extra log line in tests that count them.
std::vector<Store::Entry> Reopened(const std::string& path) {
  Store store;
  store.Open(path);
  return store.All();
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Per process: other checkouts may run this suite at the same time.
    dir_ = fs::path(::testing::TempDir()) / ("store-test-" + std::to_string(::getpid())) / info->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "progress.db").string();
  }
  // Removes the whole per-process folder, one level above the test's own.
  void TearDown() override { fs::remove_all(dir_.parent_path()); }

  fs::path dir_;
  std::string path_;
};

TEST_F(StoreTest, EveryTypeRoundTripsExactlyAcrossReopen) {
  // Sorted by key, as All() returns them. The odd keys prove values are bound, not spliced into SQL.
  const std::vector<Store::Entry> written = {
      {"", Type::String, std::string("empty key")},
      {"Empty", Type::String, std::string()},
      {"IngameObjectSaved", Type::Pair, Store::Pair{1.5f, -0.3f}},
      {"Level", Type::Int, 12},
      {"Min", Type::Int, std::numeric_limits<int>::min()},
      {"Name", Type::String, std::string("Åsa \"the\" 'car'; DROP TABLE entries;")},
      {"Tiny", Type::Float, std::numeric_limits<float>::denorm_min()},
      {"TotalCurrency", Type::Float, 0.1f},
      {"key \"with\" quotes; and semicolons", Type::Int, 7},
      {"x'); DROP TABLE entries; --", Type::Float, -123456.789f},
  };
  {
    Store store;
    ASSERT_TRUE(store.Open(path_));
    for (const auto& e : written) Write(store, e);
  }  // the destructor saves

  Store reopened;
  ASSERT_TRUE(reopened.Open(path_));
  // Exact float comparison is intended. SQLite keeps reals as 8-byte doubles, which hold any float
  // without loss, so 0.1f and the smallest denormal must come back equal.
  EXPECT_EQ(reopened.All(), written);
  EXPECT_EQ(reopened.GetInt("Level"), 12);
  EXPECT_EQ(reopened.GetFloat("TotalCurrency"), 0.1f);
  EXPECT_EQ(reopened.GetString("Name"), "Åsa \"the\" 'car'; DROP TABLE entries;");
  EXPECT_EQ(reopened.GetPair("IngameObjectSaved"), (Store::Pair{1.5f, -0.3f}));
  EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(StoreTest, ReadsGiveTheDefaultForAbsentKeysAndOtherTypes) {
  Store store;
  ASSERT_TRUE(store.Open(path_));
  store.SetInt("int", 5);
  store.SetFloat("float", 2.5f);
  store.SetString("text", "hi");
  store.SetPair("pair", {1, 2});

  EXPECT_EQ(store.GetInt("absent"), 0);
  EXPECT_EQ(store.GetFloat("absent"), 0.0f);
  EXPECT_EQ(store.GetString("absent"), "");
  EXPECT_EQ(store.GetPair("absent"), (Store::Pair{0, 0}));

  // Each reader, and whether it returned its (unusual) default.
  const std::vector<std::pair<Type, std::function<bool(const Store&, const std::string&)>>> readsDefault = {
      {Type::Int, [](const Store& s, const std::string& k) { return s.GetInt(k, -9) == -9; }},
      {Type::Float, [](const Store& s, const std::string& k) { return s.GetFloat(k, -9.5f) == -9.5f; }},
      {Type::String, [](const Store& s, const std::string& k) { return s.GetString(k, "def") == "def"; }},
      {Type::Pair,
       [](const Store& s, const std::string& k) {
         return s.GetPair(k, {-1, -2}) == Store::Pair{-1, -2};
       }},
  };
  const std::vector<std::pair<std::string, Type>> stored = {
      {"int", Type::Int}, {"float", Type::Float}, {"text", Type::String}, {"pair", Type::Pair}};
  for (const auto& [key, type] : stored) {
    for (const auto& [readerType, isDefault] : readsDefault) {
      // Four keys by four readers make sixteen reads. The four where the types agree must give the
      // stored value, the other twelve the default: an int is not converted for a float reader,
      // for example.
      EXPECT_EQ(isDefault(store, key), readerType != type) << key << " read as type " << int(readerType);
    }
  }
  for (const auto& [readerType, isDefault] : readsDefault) EXPECT_TRUE(isDefault(store, "absent"));
}

TEST_F(StoreTest, ChangesAndDeletionsReachTheFileOnlyOnSave) {
  Store writer;
  ASSERT_TRUE(writer.Open(path_));
  writer.SetInt("Level", 3);
  writer.SetString("Sound", "Enabled");
  writer.Save();

  // One pending change of each kind, an overwrite, a deletion and a new key, so the second store
  // below can show that none of them has reached the file.
  writer.SetInt("Level", 4);
  writer.DeleteKey("Sound");
  writer.SetFloat("TotalCurrency", 10);
  EXPECT_FALSE(writer.HasKey("Sound"));
  EXPECT_EQ(writer.GetString("Sound", "none"), "none");
  {
    // Opened while the writer is still open: it sees the last commit and does not disturb the
    // writer, whose next Save succeeds.
    Store other;
    ASSERT_TRUE(other.Open(path_));
    EXPECT_EQ(other.GetInt("Level"), 3);
    EXPECT_EQ(other.GetString("Sound"), "Enabled");
    EXPECT_FALSE(other.HasKey("TotalCurrency"));
  }

  writer.Save();
  Store after;
  ASSERT_TRUE(after.Open(path_));
  EXPECT_EQ(after.GetInt("Level"), 4);
  EXPECT_FALSE(after.HasKey("Sound"));
  EXPECT_EQ(after.GetFloat("TotalCurrency"), 10.0f);
  EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(StoreTest, DeleteAllEmptiesTheFileButKeepsWritesMadeAfterIt) {
  {
    Store store;
    ASSERT_TRUE(store.Open(path_));
    store.SetInt("Level", 9);
    store.SetString("Sound", "Disabled");
    store.Save();
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("Level"));
    store.Save();
  }
  {
    Store store;
    ASSERT_TRUE(store.Open(path_));
    EXPECT_TRUE(store.All().empty());
    store.SetInt("Level", 9);
    store.Save();
    store.DeleteAll();
    // Written after DeleteAll but before any save. The deletion has to reach the file ahead of
    // this write, or Version would vanish with the rest.
    store.SetFloat("Version", 1);
  }
  Store store;
  ASSERT_TRUE(store.Open(path_));
  EXPECT_EQ(store.All(), (std::vector<Store::Entry>{{"Version", Type::Float, 1.0f}}));
}

TEST_F(StoreTest, SaveThatCannotCommitKeepsEverythingForTheNextSave) {
  Store store;
  // Makes a locked file fail at once instead of waiting for the lock.
  store.SetBusyTimeout(0);
  ASSERT_TRUE(store.Open(path_));
  store.SetString("Sound", "Disabled");
  store.Save();

  // Another connection holding the write lock makes the commit fail.
  sqlite3* locker = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &locker), SQLITE_OK);
  // Takes the write lock only. The store stays open and readable; just its commit is refused.
  ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store.DeleteAll();
  store.SetInt("Level", 3);
  store.Save();
  ASSERT_EQ(Log::ErrorCount(), 1);
  EXPECT_NE(Log::Lines().back().text.find(path_), std::string::npos);
  EXPECT_EQ(store.GetInt("Level"), 3);
  sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(locker);

  // No new change since the failed save, so this passes only if the pending work was kept. Sound
  // must be gone afterwards, which shows that the deletion was kept along with the write of Level.
  store.Save();
  store.Close();
  EXPECT_EQ(Log::ErrorCount(), 1);
  Store reopened;
  ASSERT_TRUE(reopened.Open(path_));
  EXPECT_EQ(reopened.All(), (std::vector<Store::Entry>{{"Level", Type::Int, 3}}));
}

TEST_F(StoreTest, FirstRunStartsEmptyWithoutComplaint) {
  const std::vector<std::pair<const char*, std::function<std::string(const fs::path&)>>> cases = {
      {"missing folders", [](const fs::path& dir) { return (dir / "a" / "b" / "progress.db").string(); }},
      {"zero-byte file left by a crash",
       [](const fs::path& dir) {
         // Empty and without a journal beside it, so it counts as a first run: nothing is logged
         // and nothing is moved aside.
         WriteBytes(dir / "progress.db", "");
         return (dir / "progress.db").string();
       }},
  };
  for (const auto& [name, makePath] : cases) {
    SCOPED_TRACE(name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::string path = makePath(dir_);
    Log::Clear();
    {
      Store store;
      ASSERT_TRUE(store.Open(path));
      EXPECT_TRUE(store.All().empty());
      store.SetInt("Level", 1);
    }
    Store reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_EQ(reopened.GetInt("Level"), 1);
    EXPECT_TRUE(Log::Lines().empty());
    EXPECT_TRUE(AsideFiles(path).empty());
  }
}

TEST_F(StoreTest, UnreadableFileIsMovedAsideAndAFreshStoreStarts) {
  std::string garbage;
  // Repeatable noise: 11, 48, 85 and so on. The step 37 is odd, so all 256 byte values occur
  // before the pattern repeats.
  for (int i = 0; i < 5000; ++i) garbage += char((i * 37 + 11) % 256);
  const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> cases = {
      {"garbage bytes", [&](const fs::path& p) { WriteBytes(p, garbage); }},
      {"text file", [](const fs::path& p) { WriteBytes(p, "\n"); }},
      {"truncated database",
       [](const fs::path& p) {
         {
           Store store;
           store.Open(p.string());
           // At least 40,000 bytes of values, so cutting the file in half removes pages that hold
           // entries. The inner scope closes the store first, which puts everything in the main
           // file.
           for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'x'));
         }
         const std::string bytes = ReadBytes(p);
         WriteBytes(p, bytes.substr(0, bytes.size() / 2));
       }},
      {"another program's database",
       [](const fs::path& p) { RawSql(p, "CREATE TABLE scores(n); INSERT INTO scores VALUES(1);"); }},
      {"newer schema version", [](const fs::path& p) { RawSql(p, "PRAGMA user_version = 99;"); }},
      {"table of another shape",
       [](const fs::path& p) {
         RawSql(p, "CREATE TABLE entries(a); INSERT INTO entries VALUES(1); PRAGMA user_version = 1;");
       }},
      {"row of unknown type",
       [](const fs::path& p) {
         {
           Store store;
           store.Open(p.string());
           store.SetInt("Level", 4);
         }
         // This is the only row, so refusing it leaves an empty store as in the other cases. Good
         // rows beside a bad one are kept, as a later test shows.
         RawSql(p, "UPDATE entries SET type = 'colour'");
       }},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& [name, make] = cases[i];
    SCOPED_TRACE(name);
    // A folder per case, so a file moved aside by one case is not counted in the next.
    const fs::path dir = dir_ / std::to_string(i);
    fs::create_directories(dir);
    const std::string path = (dir / "progress.db").string();
    make(path);
    const std::string original = ReadBytes(path);
    Log::Clear();
    {
      Store store;
      // Open succeeds although an error is logged: the old file is out of the way and the new one
      // at the same path can be saved to.
      EXPECT_TRUE(store.Open(path));
      EXPECT_FALSE(store.InMemory());
      EXPECT_TRUE(store.All().empty());
      ASSERT_EQ(Log::Lines().size(), 1u);
      EXPECT_TRUE(Log::Lines()[0].error);
      const auto aside = AsideFiles(path);
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(ReadBytes(aside[0]), original);
      EXPECT_NE(Log::Lines()[0].text.find(path), std::string::npos);
      EXPECT_NE(Log::Lines()[0].text.find(aside[0].string()), std::string::npos);
      store.SetInt("Level", 2);
    }
    Store reopened;
    EXPECT_TRUE(reopened.Open(path));
    EXPECT_EQ(reopened.GetInt("Level"), 2);
    // Still the one error from the first open: the replacement file opens without complaint.
    EXPECT_EQ(Log::ErrorCount(), 1);
  }
}

TEST_F(StoreTest, EveryCorruptFileIsKeptUnderItsOwnNameWithItsSideFiles) {
  WriteBytes(path_, "first broken store");
  // The side file has to move with its main file and keep the matching name. Left behind, it would
  // lie beside the fresh database that takes the path.
  WriteBytes(path_ + "-wal", "first journal");
  {
    Store store;
    store.Open(path_);
  }
  WriteBytes(path_, "second broken store");
  Store store;
  store.Open(path_);
  EXPECT_EQ(Log::ErrorCount(), 2);

  // Two runs within one second share a timestamp; neither may overwrite the other.
  const auto aside = AsideFiles(path_);
  ASSERT_EQ(aside.size(), 2u);
  std::set<std::string> contents;
  for (const auto& p : aside) contents.insert(ReadBytes(p));
  EXPECT_EQ(contents, (std::set<std::string>{"first broken store", "second broken store"}));
  // Name order does not say which file came first, so the first one is found by its content.
  const auto& first = ReadBytes(aside[0]) == "first broken store" ? aside[0] : aside[1];
  EXPECT_EQ(ReadBytes(first.string() + "-wal"), "first journal");
}

TEST_F(StoreTest, UnusableLocationRunsInMemoryAndTouchesNothing) {
  WriteBytes(dir_ / "blocker", "a file where a folder should be");
  // A folder at the store's own path. Like the blocker file, it stops root as well.
  fs::create_directories(dir_ / "folder.db");
  const std::vector<std::string> paths = {(dir_ / "blocker" / "progress.db").string(),
                                          (dir_ / "folder.db").string()};
  for (const auto& path : paths) {
    SCOPED_TRACE(path);
    Log::Clear();
    Store store;
    EXPECT_FALSE(store.Open(path));
    EXPECT_TRUE(store.InMemory());
    EXPECT_EQ(store.Path(), path);
    ASSERT_EQ(Log::ErrorCount(), 1);
    EXPECT_NE(Log::Lines()[0].text.find(path), std::string::npos);

    store.SetInt("Level", 5);
    store.Save();
    EXPECT_EQ(store.GetInt("Level"), 5);
    store.Close();
    // The failed open was reported once. Saving and closing in memory add nothing, so a run is not
    // flooded with repeats.
    EXPECT_EQ(Log::ErrorCount(), 1);
  }
  EXPECT_EQ(ReadBytes(dir_ / "blocker"), "a file where a folder should be");
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.db"));
  EXPECT_TRUE(AsideFiles(dir_ / "folder.db").empty());
}

TEST_F(StoreTest, DumpListsLiveKeysSortedWithTypedValues) {
  Store store;
  ASSERT_TRUE(store.Open(path_));
  store.SetString("Sound", "Enabled");
  store.SetInt("Level", 3);
  store.SetFloat("TotalCurrency", 0.1f);
  store.SetPair("IngameObjectSaved", {1.5f, 2});
  store.SetInt("Gone", 1);
  store.DeleteKey("Gone");
  store.SetFloat("Level", 3);  // a write replaces the type too

  // The float 0.1f must print as 0.1. Widened to a double and printed as such, it would read
  // 0.10000000149011612. Level shows as 3.0 because its last write was a float; the int written
  // below prints as 3.
  EXPECT_EQ(store.ToJson().dump(),
            R"({"IngameObjectSaved":[1.5,2.0],"Level":3.0,"Sound":"Enabled","TotalCurrency":0.1})");
  const std::vector<Store::Entry> expected = {
      {"IngameObjectSaved", Type::Pair, Store::Pair{1.5f, 2.0f}},
      {"Level", Type::Float, 3.0f},
      {"Sound", Type::String, std::string("Enabled")},
      {"TotalCurrency", Type::Float, 0.1f},
  };
  EXPECT_EQ(store.All(), expected);
  store.SetInt("Level", 3);
  EXPECT_EQ(store.ToJson()["Level"].dump(), "3");
}

// A store that cannot read its file at the start plays from empty memory and remembers its
// changes, deletions included. The first Save that gets the lock applies them over the file's
// entries: untouched keys survive, and the run wins where both have a value.
TEST_F(StoreTest, StoreLockedAtStartSavesTheRunOverTheFileOnceFree) {
  struct Case {
    const char* name;
    std::function<void(Store&)> play;
    std::vector<Store::Entry> after;
  };
  const Case cases[] = {
      {"writes and a deletion",
       [](Store& s) {
         s.SetInt("Level", 8);
         // The run never saw this key, yet the deletion must be remembered and applied to the file
         // later.
         s.DeleteKey("TotalCurrency");
       },
       {{"Level", Type::Int, 8}, {"Sound", Type::String, std::string("Enabled")}}},
      {"everything deleted, then a write",
       [](Store& s) {
         // Memory is already empty here, but the call still has to wipe Level, Sound and
         // TotalCurrency from the file once it is free.
         s.DeleteAll();
         s.SetString("Vibration", "Disabled");
       },
       {{"Vibration", Type::String, std::string("Disabled")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Seed(path_);
    const auto seeded = Reopened(path_);
    Log::Clear();
    // Taken only after the seeding stores have closed; an open one would keep the exclusive lock
    // from being granted.
    Locker locker(path_);
    Store store;
    store.SetBusyTimeout(0);
    EXPECT_FALSE(store.Open(path_));
    EXPECT_TRUE(store.InMemory());
    ASSERT_EQ(Log::ErrorCount(), 1);
    EXPECT_NE(Log::Lines()[0].text.find(path_), std::string::npos);

    c.play(store);
    store.Save();  // still locked: kept, nothing more to say
    EXPECT_TRUE(store.InMemory());
    EXPECT_EQ(Log::Lines().size(), 1u);

    locker.Release();
    store.Save();
    EXPECT_FALSE(store.InMemory());
    // Memory has caught up with the file too: in the first case Sound, which the run never set, is
    // now present.
    EXPECT_EQ(store.All(), c.after);
    ASSERT_EQ(Log::Lines().size(), 2u);
    EXPECT_FALSE(Log::Lines()[1].error);
    EXPECT_NE(Log::Lines()[1].text.find(path_), std::string::npos);
    store.Close();
    EXPECT_EQ(Reopened(path_), c.after);
    EXPECT_TRUE(AsideFiles(path_).empty());
    // The run started blind, so what it wrote over is kept in a copy the log names.
    const std::string& line = Log::Lines()[1].text;
    const auto at = line.find("kept as ");
    ASSERT_NE(at, std::string::npos) << line;
    // Skips the eight characters of "kept as ". The rest of the line is used as the path, so
    // nothing may follow it in the message.
    EXPECT_EQ(Reopened(line.substr(at + 8)), seeded);
  }
}

// What a folder the game may read but not write looks like to SQLite: the
// -shm (or -wal) file cannot be made. These blockers work for root as well.
TEST_F(StoreTest, UnwritableStoreShowsTheProgressAndSavesTheRunOnceWritable) {
  const std::vector<std::pair<const char*, std::string>> blockers = {
      {"-shm cannot be created", "-shm"},
      {"-wal cannot be created", "-wal"},
  };
  for (const auto& [name, side] : blockers) {
    SCOPED_TRACE(name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Seed(path_);
    const std::string original = ReadBytes(path_);
    // A folder under the side file's name keeps SQLite from creating that file.
    fs::create_directories(path_ + side);
    Log::Clear();
    Store store;
    EXPECT_FALSE(store.Open(path_));
    EXPECT_TRUE(store.InMemory());
    // Unlike a locked store, this one can still be read, so the player sees the saved entries even
    // though Open returns false.
    EXPECT_EQ(store.All(), kSaved);
    ASSERT_EQ(Log::ErrorCount(), 1);
    EXPECT_NE(Log::Lines()[0].text.find("cannot be saved"), std::string::npos);

    store.SetInt("Level", 8);
    store.Save();
    EXPECT_EQ(Log::Lines().size(), 1u);
    EXPECT_EQ(ReadBytes(path_), original);

    // The blocker is an empty folder, so a plain remove is enough. The next Save then finds the
    // file writable without a new Open.
    fs::remove(path_ + side);
    store.Save();
    EXPECT_FALSE(store.InMemory());
    store.Close();
    EXPECT_EQ(Log::ErrorCount(), 1);
    std::vector<Store::Entry> after = kSaved;
    // Entry 0 is Level; the int assigned keeps the variant on its int alternative.
    after[0].value = 8;
    EXPECT_EQ(Reopened(path_), after);
    EXPECT_TRUE(AsideFiles(path_).empty());
  }
}

TEST_F(StoreTest, ReadOnlyFolderShowsTheProgressAndSavesTheRunOnceWritable) {
  Seed(path_);
  ::chmod(dir_.c_str(), 0555);
  struct Restore {
    const fs::path& dir;
    // Runs on every way out, including a failed assertion or the skip. Without write permission on
    // the folder, TearDown could not delete the files in it.
    ~Restore() { ::chmod(dir.c_str(), 0755); }
  } restore{dir_};
  if (::access(dir_.c_str(), W_OK) == 0)
    GTEST_SKIP() << "the folder stays writable (running as root); the -shm/-wal blockers cover this for root";

  Log::Clear();
  Store store;
  EXPECT_FALSE(store.Open(path_));
  EXPECT_EQ(store.All(), kSaved);
  ASSERT_EQ(Log::ErrorCount(), 1);
  EXPECT_NE(Log::Lines()[0].text.find("cannot be saved"), std::string::npos);
  store.SetInt("Level", 8);
  store.Save();
  EXPECT_EQ(Log::Lines().size(), 1u);

  ::chmod(dir_.c_str(), 0755);
  store.Save();
  EXPECT_FALSE(store.InMemory());
  store.Close();
  std::vector<Store::Entry> after = kSaved;
  after[0].value = 8;
  EXPECT_EQ(Reopened(path_), after);
}

TEST_F(StoreTest, HeaderMarkedReadOnlyIsMovedAsideAndRebuiltFromItsEntries) {
  // Byte 18 is the file format write version; SQLite reads a newer one but never writes it.
  for (const unsigned char version : {3, 255}) {
    SCOPED_TRACE(int(version));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Seed(path_);
    std::string bytes = ReadBytes(path_);
    ASSERT_GT(bytes.size(), 18u);
    // Versions in use are 1 and 2, so 3 is the first newer one and 255 the largest the byte can
    // hold.
    bytes[18] = char(version);
    WriteBytes(path_, bytes);
    Log::Clear();
    {
      Store store;
      // The entries are readable, so they are copied into a new file at the same path while the
      // marked one is kept byte for byte. Unlike the garbage cases, nothing is lost and the store
      // is not empty.
      EXPECT_TRUE(store.Open(path_));
      EXPECT_FALSE(store.InMemory());
      EXPECT_EQ(store.All(), kSaved);
      const auto aside = AsideFiles(path_);
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(ReadBytes(aside[0]), bytes);
      ASSERT_EQ(Log::Lines().size(), 1u);
      EXPECT_NE(Log::Lines()[0].text.find(aside[0].string()), std::string::npos);
      store.SetInt("Level", 8);
    }
    std::vector<Store::Entry> after = kSaved;
    after[0].value = 8;
    EXPECT_EQ(Reopened(path_), after);
    EXPECT_EQ(Log::ErrorCount(), 1);
  }
}

TEST_F(StoreTest, EmptyFileBesideAJournalIsMovedAsideWithItAndReadFromIt) {
  // A journal holding a whole session, as a crash before the first checkpoint leaves it.
  std::string journal;
  {
    Store store;
    ASSERT_TRUE(store.Open(path_));
    for (const auto& e : kSaved) Write(store, e);
    store.Save();
    // Read while the store is still open, since closing the last connection deletes the journal.
    journal = ReadBytes(path_ + "-wal");
  }
  ASSERT_FALSE(journal.empty());
  struct Case {
    const char* name;
    bool mainFile;
    std::string journal;
    std::vector<Store::Entry> recovered;
  };
  const Case cases[] = {
      {"empty file", true, journal, kSaved},
      {"no file", false, journal, kSaved},
      {"journal that cannot be read", true, std::string(5000, 'j'), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (c.mainFile) WriteBytes(path_, "");
    WriteBytes(path_ + "-wal", c.journal);
    Log::Clear();
    {
      Store store;
      EXPECT_TRUE(store.Open(path_));
      EXPECT_FALSE(store.InMemory());
      EXPECT_EQ(store.All(), c.recovered);
      ASSERT_EQ(Log::Lines().size(), 1u);
      EXPECT_NE(Log::Lines()[0].text.find(path_), std::string::npos);
      store.SetInt("Level", 9);
    }
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(dir_)) {
      // AsideFiles leaves out -wal names, and in the case without a main file the journal is all
      // that was moved. The store is closed by now, so its own journal is gone and does not count.
      if (e.path().filename().string().ends_with("-wal")) aside.push_back(e.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), c.journal);
    // Drops the four characters of "-wal" to get the name the main file has, or would have had.
    // The log names it even when only a journal was there.
    const std::string main = aside[0].string().substr(0, aside[0].string().size() - 4);
    EXPECT_EQ(fs::exists(main), c.mainFile);
    EXPECT_NE(Log::Lines()[0].text.find(main), std::string::npos);
    // The working file of the recovery must not stay behind.
    EXPECT_FALSE(fs::exists(path_ + ".recovering"));
    Store reopened;
    reopened.Open(path_);
    EXPECT_EQ(reopened.GetInt("Level"), 9);
    // Level is among the recovered keys, so setting it to 9 keeps the count at three. With nothing
    // recovered it is the only entry.
    EXPECT_EQ(reopened.All().size(), c.recovered.empty() ? 1u : kSaved.size());
  }
}

TEST_F(StoreTest, CheckpointLeavesTheMainFileCurrent) {
  Store store;
  ASSERT_TRUE(store.Open(path_));
  for (const auto& e : kSaved) Write(store, e);
  store.Save();
  const fs::path copy = dir_ / "copy.db";
  // Copies the main file without its journal, so the copy shows only what has been folded into it.
  WriteBytes(copy, ReadBytes(path_));
  EXPECT_TRUE(Reopened(copy.string()).empty());  // the session is still in the journal

  store.Checkpoint();
  fs::remove(copy);
  WriteBytes(copy, ReadBytes(path_));
  EXPECT_EQ(Reopened(copy.string()), kSaved);
  EXPECT_EQ(Log::ErrorCount(), 0);
  store.Close();
  store.Checkpoint();  // closed: nothing to do
  EXPECT_EQ(Log::ErrorCount(), 0);
}

// A NaN reached the table as NULL and made every later save of the run fail.
TEST_F(StoreTest, NotANumberIsRefusedAndLaterSavesStillLand) {
  Store store;
  ASSERT_TRUE(store.Open(path_));
  store.SetFloat("TotalCurrency", 5);
  store.SetPair("Spot", {1, 2});
  store.Save();
  Log::Clear();
  store.SetFloat("TotalCurrency", std::nanf(""));
  // One bad half refuses the whole pair: Spot stays at 1 and 2, and the valid 0 is not taken
  // either.
  store.SetPair("Spot", {0, std::nanf("")});
  EXPECT_EQ(store.GetFloat("TotalCurrency"), 5);
  store.SetInt("Level", 3);
  store.Save();
  // One error for each refused write and none from Save, which still stores Level.
  ASSERT_EQ(Log::ErrorCount(), 2);
  EXPECT_NE(Log::Lines()[0].text.find("\"TotalCurrency\""), std::string::npos);
  EXPECT_NE(Log::Lines()[1].text.find("\"Spot\""), std::string::npos);
  store.Close();
  const std::vector<Store::Entry> expected = {
      {"Level", Type::Int, 3}, {"Spot", Type::Pair, Store::Pair{1, 2}}, {"TotalCurrency", Type::Float, 5.0f}};
  EXPECT_EQ(Reopened(path_), expected);
}

TEST_F(StoreTest, EntryAFloatOrIntCannotHoldIsRefusedAndTheOthersKept) {
  struct Case {
    const char* name;
    const char* row;  // type, value, value2
    bool kept;
  };
  // Out-of-range values are refused rather than bent to fit: 4294967298 is 2^32 + 2 and would turn
  // into a believable 2 if cut to 32 bits, and 1e300 is far above the largest float, about 3.4e38.
  // SQLite reads 1e999 as infinity, which a float can hold, so that row is kept.
  const Case cases[] = {
      {"int beyond int range", "'int', 4294967298, NULL", false},
      {"float beyond float range", "'float', 1e300, NULL", false},
      {"pair beyond float range", "'pair', 1, -1e300", false},
      {"text stored as bytes", "'text', X'00FF', NULL", false},
      {"infinite float", "'float', 1e999, NULL", true},
      {"largest float", "'float', -3.4028234663852886e38, NULL", true},
      {"whole number as a float", "'float', 3, NULL", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Seed(path_);
    RawSql(path_, ("INSERT INTO entries VALUES('Odd', " + std::string(c.row) + ")").c_str());
    const std::string original = ReadBytes(path_);
    Log::Clear();
    Store store;
    EXPECT_TRUE(store.Open(path_));
    EXPECT_EQ(store.HasKey("Odd"), c.kept);
    std::vector<Store::Entry> rest = store.All();
    // Whether Odd is there was checked above; without it, the seeded entries must be unchanged in
    // every case.
    std::erase_if(rest, [](const Store::Entry& e) { return e.key == "Odd"; });
    EXPECT_EQ(rest, kSaved);
    // Refusing even one row moves the original aside, so the value that was dropped can still be
    // found there.
    EXPECT_EQ(AsideFiles(path_).size(), c.kept ? 0u : 1u);
    if (!c.kept) {
      EXPECT_EQ(ReadBytes(AsideFiles(path_)[0]), original);
      ASSERT_EQ(Log::ErrorCount(), 1);
      EXPECT_NE(Log::Lines()[0].text.find("'Odd'"), std::string::npos);
    }
  }
}

TEST_F(StoreTest, DumpIsValidUtf8WhateverAnotherToolStored) {
  Seed(path_, {});
  // Latin-1 "Köln" and a stray byte in a key, as a tool that ignores UTF-8 writes them.
  RawSql(path_,
         "INSERT INTO entries VALUES(CAST(X'4E616D65FF' AS TEXT), 'text', CAST(X'4BF66C6E' AS TEXT), NULL);"
         "INSERT INTO entries VALUES('\xC3\x85sa', 'int', 1, NULL);");
  Store store;
  ASSERT_TRUE(store.Open(path_));
  EXPECT_EQ(store.GetString("Name\xFF"), "K\xF6ln");  // the bytes themselves are kept
  std::string dump;
  // The JSON library throws when it dumps a string that is not valid UTF-8, so ToJson has to
  // replace such bytes beforehand.
  EXPECT_NO_THROW(dump = store.ToJson().dump());
  // A stray byte becomes a backslash, an x and two hex digits, and JSON doubles the backslash. The
  // valid two-byte letter in the other key passes through unchanged.
  EXPECT_EQ(dump, "{\"Name\\\\xFF\":\"K\\\\xF6ln\",\"\xC3\x85sa\":1}");
}

}  // namespace
}  // namespace eng
