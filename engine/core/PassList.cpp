#include "engine/core/PassList.h"

#include <algorithm>

namespace eng {

std::vector<PassList::Entry>::iterator PassList::Lower(uint64_t seq) {
  return std::lower_bound(items_.begin(), items_.end(), seq,
                          [](const Entry& e, uint64_t s) { return e.seq < s; });
}

void PassList::Add(uint64_t seq, Component* c) {
  // Holes count toward the size: sweep them rather than grow past the most
  // this list ever held at once (a steady frame must not allocate).
  if (items_.size() == items_.capacity() && holeCount_ > 0 && depth_ == 0) Sweep();
  // Scene loads enable in creation order: almost always an append.
  if (items_.empty() || items_.back().seq < seq) {
    items_.push_back({seq, c});
    return;
  }
  auto it = Lower(seq);
  if (it != items_.end() && it->seq == seq) {
    if (!it->c && holeCount_ > 0) --holeCount_;
    it->c = c;  // its own hole from earlier
    return;
  }
  const size_t pos = size_t(it - items_.begin());
  items_.insert(it, {seq, c});
  if (depth_ > 0 && pos <= cursor_) ++cursor_;  // keep the running pass on its entry
}

void PassList::Remove(uint64_t seq) {
  auto it = Lower(seq);
  if (it == items_.end() || it->seq != seq || !it->c) return;
  // A hole rather than an erase: switching off a subtree of k components in a
  // list of n would move the list k times. Swept by the next pass, or here
  // once a quarter of the list is holes.
  it->c = nullptr;
  holes_ = true;
  ++holeCount_;
  if (depth_ == 0 && holeCount_ * 4 > items_.size()) Sweep();
}

void PassList::Sweep() {
  std::erase_if(items_, [](const Entry& e) { return e.c == nullptr; });
  holes_ = false;
  holeCount_ = 0;
}

}  // namespace eng
