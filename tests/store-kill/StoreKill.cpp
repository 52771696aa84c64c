// Crash safety of the saved-settings store. A child process saves in a loop
// and reports each sequence number once Save() has returned; the parent kills
// it with SIGKILL after a random delay (seeded, printed), then checks that the store opens
// cleanly, passes an integrity check and holds everything reported, with
// every key of one save present together.
//
//   store_kill <kills> [seed] [max delay in microseconds]
//   store_kill --child <store path>
//
// The store lives in a folder of its own under $STORE_KILL_DIR, else /dev/shm
// (a kill keeps the page cache, so RAM tests the same as a disk, only faster),
// else the temporary folder; it is removed after a pass and kept on a failure.
#include <fmt/format.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/store/Store.h"

namespace {
namespace fs = std::filesystem;

// The keys one save writes, all derived from its sequence number, so a check
// can tell a whole save from a torn one.
void WriteSave(eng::Store& store, int seq) {
  store.SetInt("Seq", seq);
  store.SetString("Text", fmt::format("save {}", seq));
  store.SetFloat("Money", float(seq) * 0.25f);
  store.SetPair("Pair", {float(seq), -float(seq)});
  store.SetInt(fmt::format("Key{}", seq % 16), seq);
  // A text of changing size makes pages split and merge.
  if (seq % 3 == 0)
    store.DeleteKey("Odd");
  else
    store.SetString("Odd", std::string(size_t(seq * 37 % 3000), char('a' + seq % 26)));
}

int Child(const std::string& path) {
  eng::Store store;
  if (!store.Open(path)) return 3;
  int seq = store.GetInt("Seq");
  for (;;) {
    WriteSave(store, ++seq);
    store.Save();
    if (seq % 5 == 0) store.Checkpoint();
    // A failed save is not flushed: stop rather than report it.
    if (eng::Log::ErrorCount() > 0) return 4;
    if (write(STDOUT_FILENO, &seq, sizeof seq) != sizeof seq) return 5;
  }
}

// Empty when the store at path is whole and holds a save at least as recent
// as `base` (and at most one later, which was committed but not reported).
std::string Check(const std::string& path, int base, int& seq) {
  // Killed before the file was made: nothing was saved yet.
  if (!fs::exists(path) && base == 0) return {};
  {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      return "cannot open the file";
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::string result;
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** row, char**) {
          *static_cast<std::string*>(out) += row[0] ? row[0] : "NULL";
          return 0;
        },
        &result, nullptr);
    sqlite3_close(db);
    if (result != "ok") return "integrity check: " + result;
  }
  eng::Log::Clear();
  eng::Store store;
  const bool opened = store.Open(path);
  if (!opened || eng::Log::ErrorCount() > 0)
    return "the store did not open cleanly: " +
           (eng::Log::Lines().empty() ? std::string("(no log line)") : eng::Log::Lines().back().text);
  seq = store.GetInt("Seq");
  if (seq < base || seq > base + 1)
    return fmt::format("holds save {}, expected {} or {}", seq, base, base + 1);
  eng::Store expected;
  for (int s = std::max(1, seq - 15); s <= seq; ++s) WriteSave(expected, s);
  if (store.All() != expected.All()) return fmt::format("the keys of save {} are not all there", seq);
  for (const auto& e : fs::directory_iterator(fs::path(path).parent_path())) {
    if (e.path().filename().string().find(".corrupt-") != std::string::npos)
      return "a file was moved aside: " + e.path().string();
  }
  return {};
}

fs::path MakeFolder() {
  std::error_code ec;
  fs::path parent = fs::temp_directory_path(ec);
  if (const char* env = std::getenv("STORE_KILL_DIR"); env && *env)
    parent = env;
  else if (fs::is_directory("/dev/shm", ec))
    parent = "/dev/shm";
  std::string name = (parent / "store-kill-XXXXXX").string();
  if (!mkdtemp(name.data())) return {};
  return name;
}

int Drive(int kills, uint64_t seed, int maxDelayUs) {
  eng::Log::SetEcho(false);
  const fs::path dir = MakeFolder();
  if (dir.empty()) {
    std::fprintf(stderr, "store_kill: cannot make a folder for the store\n");
    return 2;
  }
  std::error_code ec;
  const std::string path = (dir / "progress.db").string();
  std::printf("store kill test: %d kills, seed %llu, delays 0..%d us, store %s\n", kills,
              static_cast<unsigned long long>(seed), maxDelayUs, path.c_str());
  std::fflush(stdout);
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int> delays(0, maxDelayUs);
  const auto start = std::chrono::steady_clock::now();
  int base = 0, inLoop = 0;
  for (int i = 0; i < kills; ++i) {
    const int delay = delays(rng);
    int fds[2];
    if (pipe(fds) != 0) return 2;
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
      execl("/proc/self/exe", "store_kill", "--child", path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // The delay is the test's input: where in the child's work the kill lands.
    // Mostly counted from the first save, so it lands among saves; every
    // fourth from the start, so it also lands while the file is opened or made.
    int reported = 0, last = 0;
    if (i % 4 != 0 && read(fds[0], &last, sizeof last) == sizeof last) ++reported;
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    while (read(fds[0], &last, sizeof last) == sizeof last) ++reported;
    close(fds[0]);
    if (!WIFSIGNALED(status)) {
      std::printf("kill %d (delay %d us): the child stopped by itself with status %d\n", i, delay,
                  WIFEXITED(status) ? WEXITSTATUS(status) : -1);
      return 1;
    }
    if (reported > 0) {
      base = std::max(base, last);
      ++inLoop;
    }
    int seq = 0;
    const std::string error = Check(path, base, seq);
    if (!error.empty()) {
      std::printf("kill %d (delay %d us, seed %llu): %s; the store is left in %s\n", i, delay,
                  static_cast<unsigned long long>(seed), error.c_str(), dir.c_str());
      return 1;
    }
    base = seq;
  }
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  std::printf("ok: %d kills (%d while saving), %d saves, %lld ms\n", kills, inLoop, base,
              static_cast<long long>(ms));
  fs::remove_all(dir, ec);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--child") return Child(argv[2]);
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: store_kill <kills> [seed] [max delay in us]\n");
    return 2;
  }
  try {
    const int kills = std::stoi(argv[1]);
    const uint64_t seed = argc > 2 ? std::stoull(argv[2]) : std::random_device{}();
    const int maxDelayUs = argc > 3 ? std::stoi(argv[3]) : 4000;
    return Drive(kills, seed, maxDelayUs);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "store_kill: %s\n", e.what());
    return 2;
  }
}
