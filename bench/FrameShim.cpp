// Preloaded into the windowed game by bench/window_frames.sh: counts the GL
// calls and draws of each frame (by wrapping what SDL_GL_GetProcAddress hands
// out), times each frame from swap to swap, and lets the frame pacing's
// sleeps return at once so the figure is the frame's own cost. FRAME_SHIM_FROM
// (default 60: load and warm-up) and FRAME_SHIM_TO pick the frames counted.
#include <SDL.h>
#include <dlfcn.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/render/Gl.h"

namespace {

struct Stats {
  long calls = 0, draws = 0;
  std::chrono::steady_clock::time_point last{};
  std::chrono::steady_clock::time_point firstCall{};
  std::vector<double> ms, swapMs, drawMs, cpuMs;
  double lastCpu = 0;
  std::vector<long> frameCalls, frameDraws;
  static size_t Env(const char* name, size_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? size_t(std::strtoul(v, nullptr, 10)) : fallback;
  }
  ~Stats() {
    const size_t skip = std::min<size_t>(ms.size(), Env("FRAME_SHIM_FROM", 60));
    const size_t end = std::clamp(Env("FRAME_SHIM_TO", ms.size()), skip, ms.size());
    std::vector<double> t(ms.begin() + long(skip), ms.begin() + long(end));
    if (t.empty()) return;
    std::vector<long> c(frameCalls.begin() + long(skip), frameCalls.begin() + long(end));
    std::vector<long> d(frameDraws.begin() + long(skip), frameDraws.begin() + long(end));
    std::vector<double> sw(swapMs.begin() + long(skip), swapMs.begin() + long(end));
    std::sort(sw.begin(), sw.end());
    std::vector<double> dr(drawMs.begin() + long(skip), drawMs.begin() + long(end));
    std::vector<double> cpu(cpuMs.begin() + long(skip), cpuMs.begin() + long(end));
    if (const char* dump = std::getenv("FRAME_SHIM_DUMP"); dump && *dump) {
      // Per frame "ms cpu", to compare builds frame by frame over several runs.
      if (FILE* f = std::fopen(dump, "w")) {
        for (size_t i = 0; i < t.size(); ++i) std::fprintf(f, "%.3f %.3f\n", t[i], cpu[i]);
        std::fclose(f);
      }
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(dr.begin(), dr.end());
    std::sort(t.begin(), t.end());
    std::sort(c.begin(), c.end());
    std::sort(d.begin(), d.end());
    std::fprintf(
        stderr,
        "frames %zu: median %.2f ms, p99 %.2f ms; draws median %ld (max %ld); GL calls median %ld "
        "(max %ld); drawing (first GL call to swap) median %.2f ms, swap median %.2f ms; CPU time of all "
        "threads median %.2f ms\n",
        t.size(), t[t.size() / 2], t[std::min(t.size() - 1, t.size() * 99 / 100)], d[d.size() / 2], d.back(),
        c[c.size() / 2], c.back(), dr[dr.size() / 2], sw[sw.size() / 2], cpu[cpu.size() / 2]);
  }
} stats;

// Preloaded libraries start on the program's main thread.
const pthread_t mainThread = pthread_self();

template <class F, F* Real, bool Draw>
struct Wrap;
template <class R, class... A, R (**Real)(A...), bool Draw>
struct Wrap<R (*)(A...), Real, Draw> {
  static R Call(A... a) {
    if (!stats.calls++) stats.firstCall = std::chrono::steady_clock::now();
    if (Draw) ++stats.draws;
    return (*Real)(a...);
  }
};

#define SHIM_REAL(type, name, symbol) type real_##name = nullptr;
ENG_GL_FUNCTIONS(SHIM_REAL)
#undef SHIM_REAL

}  // namespace

extern "C" {

void* SDL_GL_GetProcAddress(const char* proc) {
  using Get = void* (*)(const char*);
  static Get real = reinterpret_cast<Get>(dlsym(RTLD_NEXT, "SDL_GL_GetProcAddress"));
  void* p = real(proc);
  if (!p) return p;
#define SHIM_WRAP(type, name, symbol)                                              \
  if (std::strcmp(proc, #symbol) == 0) {                                           \
    real_##name = reinterpret_cast<type>(p);                                       \
    return reinterpret_cast<void*>(                                                \
        &Wrap<type, &real_##name, std::strncmp(#symbol, "glDraw", 6) == 0>::Call); \
  }
  ENG_GL_FUNCTIONS(SHIM_WRAP)
#undef SHIM_WRAP
  return p;
}

void SDL_GL_SwapWindow(SDL_Window* w) {
  using Swap = void (*)(SDL_Window*);
  static Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  const auto before = std::chrono::steady_clock::now();
  stats.drawMs.push_back(
      stats.calls ? std::chrono::duration<double, std::milli>(before - stats.firstCall).count() : 0);
  real(w);
  const auto now = std::chrono::steady_clock::now();
  // Every thread's time, the software rasteriser's included: less moved by other
  // programs on the machine than the time from swap to swap.
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  const double cpu = double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
  stats.swapMs.push_back(std::chrono::duration<double, std::milli>(now - before).count());
  if (stats.last.time_since_epoch().count()) {
    stats.ms.push_back(std::chrono::duration<double, std::milli>(now - stats.last).count());
    stats.frameCalls.push_back(stats.calls);
    stats.frameDraws.push_back(stats.draws);
    stats.cpuMs.push_back(cpu - stats.lastCpu);
  }
  stats.lastCpu = cpu;
  stats.calls = stats.draws = 0;
  stats.last = now;
}

// Only the game's own thread skips its sleeps: the audio thread's wait for
// its next buffer would otherwise spin, taking a core and the CPU figure.
int nanosleep(const struct timespec* t, struct timespec* left) {
  using Sleep = int (*)(const struct timespec*, struct timespec*);
  static Sleep real = reinterpret_cast<Sleep>(dlsym(RTLD_NEXT, "nanosleep"));
  return pthread_equal(pthread_self(), mainThread) ? 0 : real(t, left);
}
int clock_nanosleep(clockid_t clock, int flags, const struct timespec* t, struct timespec* left) {
  using Sleep = int (*)(clockid_t, int, const struct timespec*, struct timespec*);
  static Sleep real = reinterpret_cast<Sleep>(dlsym(RTLD_NEXT, "clock_nanosleep"));
  return pthread_equal(pthread_self(), mainThread) ? 0 : real(clock, flags, t, left);
}

}  // extern "C"
