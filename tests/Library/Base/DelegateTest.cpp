/*
 * Checks Delegate, which binds an object pointer to a member function, and Event, which raises a
 * list of delegates in the order they were added. Every Recorder writes to one static log, so each
 * check clears the log before raising and then compares the whole sequence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Library/Base/Delegate.h"

namespace {

class Recorder {
public:
    explicit Recorder(std::string recorderName) : name(std::move(recorderName)) {}
    void OnTick(float seconds) { log.push_back(name + ":" + std::to_string(static_cast<int>(seconds))); }
    void OnPair(int a, float b) { log.push_back(name + ":" + std::to_string(a + static_cast<int>(b))); }
    void OnNothing() { log.push_back(name + ":run"); }
    int Add(int a, int b, int c) { return a + b + c; }

    static std::vector<std::string> log;
    std::string name;
};
std::vector<std::string> Recorder::log;

}  // namespace

TEST(DelegateTest, CallsTheBoundMember) {
    Recorder recorder("r");
    // The first template argument is the return type and the rest are the arguments.
    Delegate<int, int, int, int> add(&recorder, &Recorder::Add);
    EXPECT_EQ(add(1, 2, 3), 6);
    // A call with no arguments is spelled with void and NullType in the argument slots.
    Delegate<void, void, NullType, NullType> run(&recorder, &Recorder::OnNothing);
    Recorder::log.clear();
    run();
    EXPECT_EQ(Recorder::log, (std::vector<std::string>{"r:run"}));
}

TEST(DelegateTest, CopiesCloneAndCompareByBinding) {
    Recorder a("a");
    Recorder b("b");
    Delegate<void, float> tickA(&a, &Recorder::OnTick);
    Delegate<void, float> copy(tickA);
    Delegate<void, float> tickB(&b, &Recorder::OnTick);
    // Equality compares the binding, meaning object and method; a copy equals its source.
    EXPECT_TRUE(copy == tickA);
    EXPECT_FALSE(tickB == tickA);
    copy = tickB;
    EXPECT_TRUE(copy == tickB);
    Delegate<void, float> empty;
    EXPECT_FALSE(empty.IsBound());
    // Calling an unbound delegate does nothing.
    empty(1.0f);  // unbound: nothing happens
}

TEST(EventTest, RaisesInOrderOfAddition) {
    Recorder first("first");
    Recorder second("second");
    Event<int, float> event;
    event.Add(Delegate<void, int, float>(&second, &Recorder::OnPair));
    event.Add(Delegate<void, int, float>(&first, &Recorder::OnPair));
    Recorder::log.clear();
    event.Raise(1, 2.0f);
    // Handlers run in order of addition, not reversed; each logs 1 + 2 = 3.
    EXPECT_EQ(Recorder::log, (std::vector<std::string>{"second:3", "first:3"}));

    EXPECT_TRUE(event.Remove(Delegate<void, int, float>(&second, &Recorder::OnPair)));
    // Remove finds a handler by an equal binding, and fails once nothing matches.
    EXPECT_FALSE(event.Remove(Delegate<void, int, float>(&second, &Recorder::OnPair)));
    Recorder::log.clear();
    // Calling the event directly raises it like Raise.
    event(4, 0.0f);
    EXPECT_EQ(Recorder::log, (std::vector<std::string>{"first:4"}));
}
