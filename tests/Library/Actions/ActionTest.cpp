/*
 * Tests timed actions, chains, groups and the manager that drives them. A Journal subscribes to
 * each action's start and finish events, and to progress for a plain Action, then records lines so
 * tests can compare the exact order of events. Chains run their children one after another and
 * groups run them side by side. The manager updates what it holds and drops what finishes.
 * ListChanger's callbacks edit the manager from inside its update. Actions are stack objects held
 * by pointer, so each must outlive whatever holds it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Library/Actions/ActionBase.h"
#include "Library/Actions/ActionChain.h"
#include "Library/Actions/ActionManager.h"

namespace {

// Records what the actions report, in order: "start <name>", "<name> <progress>", "end <name>".
class Journal {
public:
    void Watch(ActionBase& action) {
        action.started.Add(Delegate<void, ActionBase*>(this, &Journal::OnStarted));
        action.finished.Add(Delegate<void, ActionBase*>(this, &Journal::OnFinished));
    }
    // Anything that is an Action picks this overload, which adds progress lines to the start and
    // end lines.
    void Watch(Action& action) {
        Watch(static_cast<ActionBase&>(action));
        action.onUpdate.Add(Delegate<void, ActionBase*, float>(this, &Journal::OnUpdate));
    }

    void OnStarted(ActionBase* action) { lines.push_back("start " + std::string(action->GetName())); }
    void OnFinished(ActionBase* action) { lines.push_back("end " + std::string(action->GetName())); }
    void OnUpdate(ActionBase* action, float progress) {
        char text[64];
        // Progress is printed with two decimals, so 0.3 reads "0.30".
        std::snprintf(text, sizeof(text), "%s %.2f", static_cast<const char*>(action->GetName()), progress);
        lines.push_back(text);
    }

    std::vector<std::string> lines;
};

typedef std::vector<std::string> Lines;

TEST(ActionTest, ReportsProgressAndFinishesOnTheLastStep) {
    Action action("a", 2.0f, nullptr);
    Journal journal;
    journal.Watch(action);
    // With a total of 2, four steps of 0.5 give progress 0.25 to 1.00, and the action is finished
    // only after the fourth.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(action.IsFinished());
        action.Update(0.5f);
    }
    EXPECT_TRUE(action.IsFinished());
    EXPECT_EQ(journal.lines, (Lines{"start a", "a 0.25", "a 0.50", "a 0.75", "a 1.00", "end a"}));
    // An update after finishing adds nothing to the journal.
    action.Update(0.5f);
    EXPECT_EQ(journal.lines.size(), 6u);
}

TEST(ActionTest, FinishingEarlyReportsOneOnce) {
    Action action("a", 1.0f, nullptr);
    Journal journal;
    journal.Watch(action);
    // After 0.3 of 1, Finish jumps progress to 1.00 and ends the action; the second Finish adds
    // nothing.
    action.Update(0.3f);
    action.Finish();
    action.Finish();
    EXPECT_EQ(journal.lines, (Lines{"start a", "a 0.30", "a 1.00", "end a"}));
}

TEST(ActionTest, AZeroTotalTimeReportsOneNeverNaN) {
    Action action("a", 0.0f, nullptr);
    Journal journal;
    journal.Watch(action);
    // A total of 0 reports progress 1 in the first update rather than dividing 0 by 0.
    action.Update(0.0f);
    EXPECT_EQ(journal.lines, (Lines{"start a", "a 1.00", "end a"}));
}

TEST(ActionTest, ResetRunsAnActionAgain) {
    Action action("a", 1.0f, nullptr);
    Journal journal;
    journal.Watch(action);
    action.Update(1.0f);
    // Reset returns the action to READY at time 0, so the next update starts it and reports
    // "start" again.
    action.Reset();
    EXPECT_EQ(action.GetState(), ActionBase::STATE_READY);
    EXPECT_EQ(action.GetTime(), 0.0f);
    action.Update(0.5f);
    EXPECT_EQ(journal.lines, (Lines{"start a", "a 1.00", "end a", "start a", "a 0.50"}));
}

TEST(ActionTest, AChainRunsItsChildrenOneAfterAnother) {
    Action first("first", 1.0f, nullptr);
    Action second("second", 1.0f, nullptr);
    ActionChain chain("chain");
    chain.Add(&first);
    chain.Add(&second);
    EXPECT_EQ(chain.GetTotalTime(), 2.0f);
    Journal journal;
    journal.Watch(first);
    journal.Watch(second);
    journal.Watch(chain);
    std::vector<float> firstEnds;
    std::vector<float> chainEnds;
    // Each step is 0.4. Steps 1–3 carry the first child to 0.4, 0.8 and then 1.00, when it ends
    // and the second starts with 0.4. Steps 4–5 bring the second to 0.8 and then 1.00. The loop
    // stops once the chain finishes.
    for (int step = 1; step <= 5 && !chain.IsFinished(); ++step) {
        chain.Update(0.4f);
        if (first.IsFinished() && firstEnds.empty()) {
            firstEnds.push_back(chain.GetTime());
        }
        if (chain.IsFinished()) {
            chainEnds.push_back(chain.GetTime());
        }
    }
    ASSERT_EQ(firstEnds.size(), 1u);
    // 1.2 is three steps of 0.4; the chain's time is not held at the first child's 1.0.
    EXPECT_NEAR(firstEnds[0], 1.2f, 1e-5f);
    ASSERT_EQ(chainEnds.size(), 1u);
    // Five steps of 0.4 reach exactly 2.0, the chain's total.
    EXPECT_NEAR(chainEnds[0], 2.0f, 1e-5f);
    // The second child starts in the frame the first ends, with the whole frame time.
    EXPECT_EQ(journal.lines, (Lines{"start chain", "start first", "first 0.40", "first 0.80", "first 1.00",
                                     "end first", "start second", "second 0.40", "second 0.80", "second 1.00",
                                     "end second", "end chain"}));
    // A chain reports no progress of its own.
    EXPECT_TRUE(second.IsFinished());
}

TEST(ActionTest, AGroupRunsSideBySideUntilTheLongest) {
    Action shortOne("short", 1.0f, nullptr);
    Action longOne("long", 3.0f, nullptr);
    ActionGroup group("group");
    group.Add(&shortOne);
    group.Add(&longOne);
    EXPECT_EQ(group.GetTotalTime(), 3.0f);
    int steps = 0;
    while (!group.IsFinished() && steps < 10) {
        group.Update(0.5f);
        ++steps;
        // The short child ends after two steps of 0.5 and the long one after six, when the group's
        // time is 3.0.
        EXPECT_EQ(shortOne.IsFinished(), steps >= 2);
    }
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(group.GetTime(), 3.0f);
    EXPECT_TRUE(longOne.IsFinished());
}

TEST(ActionTest, EmptyListsFinishOnTheirFirstUpdate) {
    ActionChain chain("chain");
    ActionGroup group("group");
    // A chain or group with no children finishes on its first update, with a total time of 0.
    chain.Update(0.01f);
    group.Update(0.01f);
    EXPECT_TRUE(chain.IsFinished());
    EXPECT_TRUE(group.IsFinished());
    EXPECT_EQ(chain.GetTotalTime(), 0.0f);
    EXPECT_EQ(group.GetTotalTime(), 0.0f);
}

TEST(ActionTest, FinishingAChainFinishesEveryChild) {
    Action first("first", 1.0f, nullptr);
    Action second("second", 1.0f, nullptr);
    ActionChain chain("chain");
    chain.Add(&first);
    chain.Add(&second);
    Journal journal;
    journal.Watch(first);
    journal.Watch(second);
    chain.Update(0.5f);
    // Finishing the chain finishes both children. The unstarted second child reports 1.00 and its
    // end, but no start line.
    chain.Finish();
    EXPECT_TRUE(first.IsFinished());
    EXPECT_TRUE(second.IsFinished());
    EXPECT_EQ(journal.lines, (Lines{"start first", "first 0.50", "first 1.00", "end first", "second 1.00",
                                     "end second"}));
}

TEST(ActionTest, ResetReachesEveryChild) {
    Action child("child", 1.0f, nullptr);
    ActionGroup group("group");
    group.Add(&child);
    group.Update(2.0f);
    ASSERT_TRUE(child.IsFinished());
    group.Reset();
    EXPECT_EQ(child.GetState(), ActionBase::STATE_READY);
    // Removing a child that is already gone leaves the list unchanged.
    group.Remove(&child);
    group.Remove(&child);
    EXPECT_TRUE(group.actions.empty());
}

TEST(ActionTest, GroupTimeIgnoresNegativeChildren) {
    Action negative("n", -2.0f, nullptr);
    ActionGroup group("group");
    group.Add(&negative);
    // A negative child total counts as 0 in the group's total.
    EXPECT_EQ(group.GetTotalTime(), 0.0f);
}

// ---- The manager -----------------------------------------------------------

class ListChanger {
public:
    void AddOther(ActionBase*) { manager->Add(other); }
    void RemoveSelf(ActionBase* action) { manager->Remove(action); }

    ActionManager* manager = nullptr;
    ActionBase* other = nullptr;
};

// A 0.5 update completes "quick" exactly, and it is dropped in that same update. Name lookup is
// case-sensitive.
TEST(ActionManagerTest, DropsAnActionInTheUpdateItFinished) {
    ActionManager manager;
    Action quick("quick", 0.5f, nullptr);
    Action slow("slow", 2.0f, nullptr);
    manager.Add(&quick);
    manager.Add(&slow);
    EXPECT_TRUE(manager.Contains(String("quick")));
    EXPECT_FALSE(manager.Contains(String("Quick")));
    manager.Update(0.5f);
    EXPECT_FALSE(manager.Contains(String("quick")));
    EXPECT_FALSE(manager.Contains(&quick));
    EXPECT_TRUE(manager.Contains(&slow));
    EXPECT_EQ(manager.GetCount(), 1);
    EXPECT_EQ(manager.GetAction(0), &slow);
}

TEST(ActionManagerTest, CallbacksMayChangeTheList) {
    ActionManager manager;
    Action first("first", 1.0f, nullptr);
    Action added("added", 1.0f, nullptr);
    ListChanger changer;
    changer.manager = &manager;
    changer.other = &added;
    // Both run on "first"'s start, inside the manager's update: one adds another action and the
    // other removes "first" itself.
    first.started.Add(Delegate<void, ActionBase*>(&changer, &ListChanger::AddOther));
    first.started.Add(Delegate<void, ActionBase*>(&changer, &ListChanger::RemoveSelf));
    manager.Add(&first);
    manager.Update(0.25f);
    // The removed action still ran this update; the added one waits for the next.
    EXPECT_EQ(first.GetTime(), 0.25f);
    EXPECT_EQ(added.GetState(), ActionBase::STATE_READY);
    EXPECT_FALSE(manager.Contains(&first));
    manager.Update(0.25f);
    // The added action begins only in the second update.
    EXPECT_EQ(added.GetTime(), 0.25f);
}

TEST(ActionManagerTest, FinishFinishesAndEmpties) {
    ActionManager manager;
    Action a("a", 1.0f, nullptr);
    ActionChain chain("chain");
    Action child("child", 1.0f, nullptr);
    chain.Add(&child);
    manager.Add(&a);
    manager.Add(&chain);
    manager.Update(0.1f);
    // Finish finishes every held action, down to a chain's children, and then empties the list.
    manager.Finish();
    EXPECT_EQ(manager.GetCount(), 0);
    EXPECT_TRUE(a.IsFinished());
    EXPECT_TRUE(chain.IsFinished());
    EXPECT_TRUE(child.IsFinished());
    // Removing an action the manager no longer holds is a call that must not fail.
    manager.Remove(&a);
}

}  // namespace
