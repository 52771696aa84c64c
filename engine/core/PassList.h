#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class Component;

// The components one frame pass calls, in creation order (their creation
// number), holding only those enabled now: a pass costs what runs, not what
// exists. Entries may come and go while the pass runs; the pass then calls
// one enabled ahead of it and never one made after the pass began.
class PassList {
 public:
  // Keeps creation order; one entry per component.
  void Add(uint64_t seq, Component* c);
  void Remove(uint64_t seq);
  // fn(c) for each entry made before `before`, in order; removals during the
  // pass leave holes that are swept when it ends.
  template <class F>
  void ForEach(uint64_t before, F&& fn) {
    const size_t outer = cursor_;
    ++depth_;
    for (cursor_ = 0; cursor_ < items_.size() && items_[cursor_].seq < before; ++cursor_)
      if (Component* c = items_[cursor_].c) fn(c);
    --depth_;
    cursor_ = outer;
    if (depth_ == 0 && holes_) Sweep();
  }
  [[nodiscard]] size_t Size() const { return items_.size(); }
  void Clear() {
    items_.clear();
    holes_ = false;
    holeCount_ = 0;
  }

 private:
  struct Entry {
    uint64_t seq;
    Component* c;
  };
  [[nodiscard]] std::vector<Entry>::iterator Lower(uint64_t seq);
  void Sweep();

  std::vector<Entry> items_;
  size_t cursor_ = 0;  // the entry the running pass is at
  int depth_ = 0;
  bool holes_ = false;
  size_t holeCount_ = 0;
};

}  // namespace eng
