#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace eng::test {
namespace {

// Writes "A+B" (A hears B begin), "A=B" (lasting) and "A-B" (ended) into one line.
class OrderLog : public Component {
 public:
  ENG_TYPE(OrderLog)
  explicit OrderLog(std::string* line) : line_(line) {}
  void OnTriggerEnter(Collider* other) override { Rec('+', other); }
  void OnTriggerStay(Collider* other) override { Rec('=', other); }
  void OnTriggerExit(Collider* other) override { Rec('-', other); }

 private:
  void Rec(char what, Collider* other) {
    if (!line_->empty()) *line_ += ' ';
    *line_ += gameObject()->Name() + what + other->gameObject()->Name();
  }
  std::string* line_;
};

struct OrderCase {
  const char* name;
  const char* boxes;  // one letter each, in the order they join the world
  // Per step: each box's z (unit trigger boxes on one line), and what is heard.
  std::vector<std::vector<float>> z;
  std::vector<const char*> heard;
};

// Calls go out in the order the pairs joined the world (the older collider of
// each pair first), never in the order the sweep meets them: ends, then
// begins, then lasting contacts, each group in that order. Faces touching count.
TEST(ContactOrder, EndsBeginsAndLastingOnesInTheOrderThePairsJoined) {
  const std::vector<OrderCase> cases = {
      {"joined against the sweep",
       "CAB",
       {{2, 0, 1}, {2, 0, 1}, {2, -5, 1}},
       {"C+B B+C A+B B+A", "C=B B=C A=B B=A", "A-B B-A C=B B=C"}},
      {"passing each other while touching keeps the order",
       "ABC",
       {{0, 0.5f, 9}, {0.5f, 0, 9}, {1, 0, 9}, {1, 0, 0.5f}},
       {"A+B B+A", "A=B B=A", "A=B B=A", "A+C C+A B+C C+B A=B B=A"}},
      {"an end, a begin and a lasting one in one step",
       "DCBA",
       {{0, 1, 5, 9}, {0, 1, 9, 9.5f}, {5, 8.5f, 9, 9.5f}},
       {"D+C C+D", "B+A A+B D=C C=D", "D-C C-D C+B B+C C+A A+C B=A A=B"}},
      {"a pile: every pair, then one leaves",
       "ABCD",
       {{0, 0, 0, 0}, {0, 0, 7, 0}},
       {"A+B B+A A+C C+A A+D D+A B+C C+B B+D D+B C+D D+C",
        "A-C C-A B-C C-B C-D D-C A=B B=A A=D D=A B=D D=B"}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string line;
    Engine engine;
    PhysicsWorld physics(engine);
    std::vector<GameObject*> boxes;
    for (const char* n = c.boxes; *n; ++n) {
      GameObject* go = engine.CreateObject(std::string(1, *n));
      go->AddComponent<BoxCollider>()->isTrigger = true;
      go->AddComponent<OrderLog>(&line);
      boxes.push_back(go);
    }
    for (size_t step = 0; step < c.z.size(); ++step) {
      for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->GetTransform().SetPosition({0, 0, c.z[step][i]});
      line.clear();
      engine.Step(kStep);
      EXPECT_EQ(line, c.heard[step]) << "step " << step;
    }
  }
}

}  // namespace
}  // namespace eng::test
