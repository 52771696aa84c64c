// Preloaded into the windowed game by bench/window_frames.sh: counts the GL
// calls and draws of each frame (by wrapping what SDL_GL_GetProcAddress hands
// out), times each frame from swap to swap, and lets the frame pacing's
// sleeps return at once so the figure is the frame's own cost. FRAME_SHIM_FROM
// (default 60: load and warm-up) and FRAME_SHIM_TO pick the frames counted.
// FRAME_SHIM_SLOWEST=N lists the N slowest of them with their frame numbers,
// so a stretch of slow frames can be found and looked at. Under callgrind,
// FRAME_SHIM_CALLGRIND=FROM:TO instruments those frames only and dumps the
// counts once per frame (with LP_NUM_THREADS=0 the rasteriser's work is on
// the counted thread): per-frame figures that a busy machine cannot move.
// FRAME_SHIM_DRAW_COST=N finishes every draw before the next (slow: for
// finding costs, not frame times) and lists the N dearest kinds of draw by
// program, vertex array, texture and index count, in ms per counted frame.
#include <SDL.h>
#include <dlfcn.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

#include "engine/render/Gl.h"

namespace {

struct Stats {
  long calls = 0, draws = 0;
  std::chrono::steady_clock::time_point last{};
  std::chrono::steady_clock::time_point firstCall{};
  std::vector<double> ms, swapMs, drawMs, cpuMs, mainMs;
  double lastCpu = 0, lastMain = 0;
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
    std::vector<double> main(mainMs.begin() + long(skip), mainMs.begin() + long(end));
    if (const size_t n = std::min(Env("FRAME_SHIM_SLOWEST", 0), t.size())) {
      // Frame numbers as the game counts them: the first swap ends frame 1.
      std::vector<size_t> order(t.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::partial_sort(order.begin(), order.begin() + long(n), order.end(),
                        [&](size_t a, size_t b) { return t[a] > t[b]; });
      for (size_t k = 0; k < n; ++k) {
        const size_t i = order[k];
        std::fprintf(stderr, "slow frame %zu: %.2f ms, main thread %.2f ms, all threads %.2f ms, %ld draws\n",
                     skip + i + 2, t[i], main[i], cpu[i], d[i]);
      }
    }
    if (const char* dump = std::getenv("FRAME_SHIM_DUMP"); dump && *dump) {
      // Per frame "ms cpu main", to compare builds frame by frame over several runs.
      if (FILE* f = std::fopen(dump, "w")) {
        for (size_t i = 0; i < t.size(); ++i) std::fprintf(f, "%.3f %.3f %.3f\n", t[i], cpu[i], main[i]);
        std::fclose(f);
      }
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(main.begin(), main.end());
    std::sort(dr.begin(), dr.end());
    std::sort(t.begin(), t.end());
    std::sort(c.begin(), c.end());
    std::sort(d.begin(), d.end());
    std::fprintf(
        stderr,
        "frames %zu: median %.2f ms, p99 %.2f ms; draws median %ld (max %ld); GL calls median %ld "
        "(max %ld); drawing (first GL call to swap) median %.2f ms, swap median %.2f ms; CPU time of all "
        "threads median %.2f ms, main thread median %.2f ms (p99 %.2f ms)\n",
        t.size(), t[t.size() / 2], t[std::min(t.size() - 1, t.size() * 99 / 100)], d[d.size() / 2], d.back(),
        c[c.size() / 2], c.back(), dr[dr.size() / 2], sw[sw.size() / 2], cpu[cpu.size() / 2],
        main[main.size() / 2], main[std::min(main.size() - 1, main.size() * 99 / 100)]);
  }
} stats;

// What each kind of draw costs when finished on its own (FRAME_SHIM_DRAW_COST).
struct DrawCosts {
  using Key = std::tuple<unsigned, unsigned, unsigned, long>;  // program, vao, texture, indices
  struct Cost {
    double ms = 0;
    long draws = 0, instances = 0;
  };
  const size_t shown = Stats::Env("FRAME_SHIM_DRAW_COST", 0);
  unsigned program = 0, vao = 0, texture = 0;
  long frame = 0;
  std::map<Key, Cost> costs;
  void (*finish)() = nullptr;
  [[nodiscard]] bool Counting() const {
    return shown && frame >= long(Stats::Env("FRAME_SHIM_FROM", 60)) &&
           frame < long(Stats::Env("FRAME_SHIM_TO", ~size_t(0) >> 1));
  }
  ~DrawCosts() {
    if (!shown || costs.empty()) return;
    const double frames =
        double(std::max<long>(1, std::min<long>(frame, long(Stats::Env("FRAME_SHIM_TO", size_t(frame)))) -
                                     long(Stats::Env("FRAME_SHIM_FROM", 60))));
    std::vector<std::pair<Key, Cost>> v(costs.begin(), costs.end());
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.second.ms > b.second.ms; });
    double total = 0;
    for (const auto& [k, c] : v) total += c.ms;
    std::fprintf(stderr, "draw cost: %.2f ms per frame in all\n", total / frames);
    for (size_t i = 0; i < std::min(shown, v.size()); ++i) {
      const auto& [k, c] = v[i];
      std::fprintf(stderr,
                   "draw cost: %.3f ms per frame, program %u vao %u texture %u, %ld indices, %.1f draws and "
                   "%.1f instances per frame\n",
                   c.ms / frames, std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k),
                   double(c.draws) / frames, double(c.instances) / frames);
    }
  }
} drawCosts;

// Preloaded libraries start on the program's main thread.
const pthread_t mainThread = pthread_self();

template <class F, F* Real, bool Draw>
struct Wrap;
template <class R, class... A, R (**Real)(A...), bool Draw>
struct Wrap<R (*)(A...), Real, Draw> {
  static R Call(A... a) {
    if (!stats.calls++) stats.firstCall = std::chrono::steady_clock::now();
    if constexpr (Draw) {
      ++stats.draws;
      if (drawCosts.Counting() && drawCosts.finish) return Timed(a...);
    }
    return (*Real)(a...);
  }
  static R Timed(A... a) {
    // Whatever was queued before first, so the time is this draw's own.
    drawCosts.finish();
    const auto before = std::chrono::steady_clock::now();
    (*Real)(a...);
    drawCosts.finish();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
    const auto args = std::make_tuple(a...);
    long count = 0, instances = 1;
    if constexpr (sizeof...(A) >= 3) count = long(std::get<1>(args));  // elements or vertices
    if constexpr (sizeof...(A) == 5) instances = long(std::get<4>(args));
    auto& c = drawCosts.costs[{drawCosts.program, drawCosts.vao, drawCosts.texture, count}];
    c.ms += ms;
    ++c.draws;
    c.instances += instances;
  }
};

#define SHIM_REAL(type, name, symbol) type real_##name = nullptr;
ENG_GL_FUNCTIONS(SHIM_REAL)
#undef SHIM_REAL

void UseProgram(GLuint program) {
  drawCosts.program = program;
  Wrap<PFNGLUSEPROGRAMPROC, &real_UseProgram, false>::Call(program);
}
void BindVertexArray(GLuint vao) {
  drawCosts.vao = vao;
  Wrap<PFNGLBINDVERTEXARRAYPROC, &real_BindVertexArray, false>::Call(vao);
}
void BindTexture(GLenum target, GLuint texture) {
  drawCosts.texture = texture;
  Wrap<PFNGLBINDTEXTUREPROC, &real_BindTexture, false>::Call(target, texture);
}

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
  if (drawCosts.shown) {
    // The bound state names the kind of each draw.
    if (!drawCosts.finish) drawCosts.finish = reinterpret_cast<void (*)()>(real("glFinish"));
    if (std::strcmp(proc, "glUseProgram") == 0) {
      real_UseProgram = reinterpret_cast<PFNGLUSEPROGRAMPROC>(p);
      return reinterpret_cast<void*>(&UseProgram);
    }
    if (std::strcmp(proc, "glBindVertexArray") == 0) {
      real_BindVertexArray = reinterpret_cast<PFNGLBINDVERTEXARRAYPROC>(p);
      return reinterpret_cast<void*>(&BindVertexArray);
    }
    if (std::strcmp(proc, "glBindTexture") == 0) {
      real_BindTexture = reinterpret_cast<PFNGLBINDTEXTUREPROC>(p);
      return reinterpret_cast<void*>(&BindTexture);
    }
  }
  ENG_GL_FUNCTIONS(SHIM_WRAP)
#undef SHIM_WRAP
  return p;
}

void SDL_GL_SwapWindow(SDL_Window* w) {
  using Swap = void (*)(SDL_Window*);
  static Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
#ifdef CALLGRIND_DUMP_STATS
  // Counted from the end of swap FROM to the end of swap TO; the first swap ends frame 1.
  static const auto window = [] {
    const char* v = std::getenv("FRAME_SHIM_CALLGRIND");
    long from = -1, to = -1;
    if (v && std::sscanf(v, "%ld:%ld", &from, &to) != 2) from = to = -1;
    return std::pair{from, to};
  }();
  static long swaps = 0;
  if (window.first >= 0) {
    ++swaps;
    if (swaps > window.first && swaps <= window.second) CALLGRIND_DUMP_STATS;
    if (swaps == window.first) CALLGRIND_START_INSTRUMENTATION;
    if (swaps == window.second) CALLGRIND_STOP_INSTRUMENTATION;
  }
#endif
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
  // The game's own thread: its logic, the driver's vertex work and, with
  // LP_NUM_THREADS=0, the rasteriser too.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  const double mainCpu = double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
  stats.swapMs.push_back(std::chrono::duration<double, std::milli>(now - before).count());
  if (stats.last.time_since_epoch().count()) {
    stats.ms.push_back(std::chrono::duration<double, std::milli>(now - stats.last).count());
    stats.frameCalls.push_back(stats.calls);
    stats.frameDraws.push_back(stats.draws);
    stats.cpuMs.push_back(cpu - stats.lastCpu);
    stats.mainMs.push_back(mainCpu - stats.lastMain);
  }
  stats.lastCpu = cpu;
  stats.lastMain = mainCpu;
  {
    // FRAME_SHIM_MARK=FROM:TO prints when those frames end on the monotonic
    // clock, for cutting a profile (perf record -k CLOCK_MONOTONIC, then
    // perf report --time START,END) to one frame.
    static const auto marks = [] {
      const char* v = std::getenv("FRAME_SHIM_MARK");
      long from = -1, to = -1;
      if (v && std::sscanf(v, "%ld:%ld", &from, &to) != 2) from = to = -1;
      return std::pair{from, to};
    }();
    const long frame = drawCosts.frame + 1;  // this swap ends that frame
    if (frame >= marks.first && frame <= marks.second) {
      timespec mono{};
      clock_gettime(CLOCK_MONOTONIC, &mono);
      std::fprintf(stderr, "frame %ld ends at %ld.%09ld\n", frame, long(mono.tv_sec), long(mono.tv_nsec));
    }
  }
  stats.calls = stats.draws = 0;
  stats.last = now;
  ++drawCosts.frame;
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
