/*
 * Exercises GameElementContainer, which sorts elements into opaque, transparent and independent
 * lists by their flags when each is added. Update and the two render calls walk opaque and then
 * transparent, and never touch independent elements. Elements can be found by name or by position
 * along a ray, and Delete and Destroy forget pointers without freeing them. Each Probe logs its
 * calls to the fixture's shared log. The fixture owns every element through unique_ptr; the
 * container is declared last, so it is destroyed before the elements it points to.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HostTest.h"
#include "Library/Base/GameElementContainer.h"
#include "Library/GameElements/GameElement.h"
#include "Library/Math/Ray.h"

namespace {

class Probe : public GameElement {
public:
    // The name may be null, which is why Label falls back to "?".
    explicit Probe(std::vector<std::string>* callLog, const char* name = nullptr) : log(callLog) { SetName(name); }
    void Render() override { log->push_back(std::string("render ") + Label()); }
    void Update(float seconds) override {
        log->push_back(std::string("update ") + Label());
        lastSeconds = seconds;
    }
    const char* Label() const { return GetName() ? GetName() : "?"; }
    // The translation set here is the position that ray picking measures.
    void Place(float x, float y, float z) { matrix.SetTranslation(x, y, z); }

    std::vector<std::string>* log;
    float lastSeconds = 0.0f;
};

// Adds a new element to the container the first time it is updated.
class Spawner : public Probe {
public:
    Spawner(std::vector<std::string>* callLog, GameElementContainer* target, Probe* child)
        : Probe(callLog, "spawner"), container(target), spawned(child) {}
    void Update(float seconds) override {
        Probe::Update(seconds);
        if (spawned) {
            // Adding the same child 64 times while the container is updating checks that the lists
            // can grow during iteration. This leaves 65 opaque entries.
            for (int i = 0; i < 64; ++i) {
                container->Add(spawned);
            }
            spawned = nullptr;
        }
    }
    GameElementContainer* container;
    Probe* spawned;
};

class GameElementContainerTest : public HostTest {
protected:
    Probe* Make(const char* name, bool transparency = false, bool translucency = false, bool independent = false) {
        elements.push_back(std::make_unique<Probe>(&log, name));
        Probe* probe = elements.back().get();
        probe->hasTransparency = transparency;
        probe->hasTranslucency = translucency;
        probe->isIndependent = independent;
        return probe;
    }

    std::vector<std::string> log;
    std::vector<std::unique_ptr<Probe>> elements;
    GameElementContainer container;
};

}  // namespace

TEST_F(GameElementContainerTest, FlagsChooseTheList) {
    struct Case {
        bool transparency;
        bool translucency;
        bool independent;
        // Independent wins over the blend flags; either transparency or translucency alone selects
        // the transparent list.
        int list;  // 0 opaque, 1 transparent, 2 independent
    };
    const Case cases[] = {
        {false, false, false, 0}, {true, false, false, 1}, {false, true, false, 1},
        {true, true, false, 1},   {false, false, true, 2}, {true, false, true, 2},
    };
    for (const Case& c : cases) {
        GameElementContainer fresh;
        Probe* probe = Make("e", c.transparency, c.translucency, c.independent);
        fresh.Add(probe);
        const std::vector<GameElementBase*>* lists[] = {&fresh.GetOpaque(), &fresh.GetTransparent(),
                                                        &fresh.GetIndependent()};
        for (int list = 0; list < 3; ++list) {
            EXPECT_EQ(lists[list]->size(), list == c.list ? 1u : 0u)
                << c.transparency << c.translucency << c.independent << " list " << list;
        }
    }
}

TEST_F(GameElementContainerTest, UpdatesAndDrawsOpaqueThenTransparentAndNeverIndependent) {
    container.Add(Make("t1", true));
    container.Add(Make("o1"));
    container.Add(Make("i1", true, false, true));
    container.Add(Make("o2"));
    container.Update(0.25f);
    container.RenderOpaque();
    container.RenderTransparent();
    const std::vector<std::string> expected = {"update o1", "update o2", "update t1",
                                               "render o1", "render o2", "render t1"};
    EXPECT_EQ(log, expected);
    EXPECT_FLOAT_EQ(elements[0]->lastSeconds, 0.25f);
    // i1 is independent, so it is never updated and keeps 0.
    EXPECT_FLOAT_EQ(elements[2]->lastSeconds, 0.0f);
}

TEST_F(GameElementContainerTest, FindByNameSearchesTheListsInOrder) {
    Probe* unnamed = Make(nullptr);
    Probe* transparent = Make("twin", true);
    Probe* opaqueFirst = Make("twin");
    Probe* opaqueSecond = Make("twin");
    Probe* independent = Make("alone", false, false, true);
    for (Probe* probe : {unnamed, transparent, opaqueFirst, opaqueSecond, independent}) {
        container.Add(probe);
    }
    // Opaque is searched before transparent, and within a list the first match wins. The unnamed
    // probe is skipped, and names are matched case-sensitively.
    EXPECT_EQ(container.Find("twin"), opaqueFirst);
    EXPECT_EQ(container.Find("alone"), independent);
    EXPECT_EQ(container.Find("Twin"), nullptr);
    EXPECT_EQ(container.Find("missing"), nullptr);
    container.Delete(opaqueFirst);
    container.Delete(opaqueSecond);
    EXPECT_EQ(container.Find("twin"), transparent);
}

TEST_F(GameElementContainerTest, DeleteRemovesOneOccurrenceAndIgnoresStrangers) {
    Probe* a = Make("a");
    Probe* stranger = Make("stranger");
    container.Add(a);
    container.Add(a);
    container.Delete(stranger);
    // Neither an element that was never added nor null changes anything.
    container.Delete(nullptr);
    EXPECT_EQ(container.GetOpaque().size(), 2u);
    // One Delete removes only one of the two entries for the same pointer.
    container.Delete(a);
    EXPECT_EQ(container.GetOpaque().size(), 1u);
}

TEST_F(GameElementContainerTest, AnElementWhoseFlagsChangedIsStillRemoved) {
    // Added as opaque, then found to be blended once its settings were read.
    Probe* element = Make("changes");
    container.Add(element);
    element->hasTranslucency = true;
    // Delete finds the element in the opaque list even though its flags now point to the
    // transparent list, and Update no longer reaches it.
    container.Delete(element);
    EXPECT_TRUE(container.GetOpaque().empty());
    container.Update(0.1f);
    EXPECT_TRUE(log.empty());
}

TEST_F(GameElementContainerTest, ElementsAddedDuringTheUpdateAreSafe) {
    Probe* child = Make("child");
    elements.push_back(std::make_unique<Spawner>(&log, &container, child));
    container.Add(elements.back().get());
    container.Update(0.1f);
    // The child's 64 entries plus the spawner itself.
    EXPECT_EQ(container.GetOpaque().size(), 65u);
    EXPECT_EQ(log.front(), "update spawner");
}

TEST_F(GameElementContainerTest, PickingByDistanceAlongTheRay) {
    Probe* far = Make("far");
    far->Place(0.0f, 0.0f, 10.0f);
    Probe* near = Make("near", true);
    near->Place(1.5f, 0.0f, 3.0f);
    Probe* behind = Make("behind", false, false, true);
    behind->Place(0.0f, 1.0f, -3.0f);
    Probe* aside = Make("aside");
    aside->Place(0.0f, 2.5f, 5.0f);
    for (Probe* probe : {far, near, behind, aside}) {
        container.Add(probe);
    }
    const Ray ray(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f), 1.0f);
    // Behind the origin counts by its distance too; the earlier list wins a tie.
    EXPECT_EQ(container.Find(ray, 0), near);
    EXPECT_EQ(container.Find(ray, 1), behind);
    EXPECT_EQ(container.Find(ray, 2), far);
    EXPECT_EQ(container.Find(ray, 3), nullptr);
    EXPECT_EQ(container.Find(ray, -1), nullptr);

    GameElementContainer single;
    single.Add(far);
    EXPECT_EQ(single.Find(ray, 0), far);
    // A rank past the last hit gives null.
    EXPECT_EQ(single.Find(ray, 1), nullptr);
}

TEST_F(GameElementContainerTest, EqualDistancesKeepListOrder) {
    Probe* transparent = Make("transparent", true);
    transparent->Place(0.0f, 1.0f, 4.0f);
    Probe* opaque = Make("opaque");
    opaque->Place(0.0f, -1.0f, 4.0f);
    container.Add(transparent);
    container.Add(opaque);
    const Ray ray(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f), 1.0f);
    // At equal distance the opaque element ranks first, even though the transparent one was added
    // earlier.
    EXPECT_EQ(container.Find(ray, 0), opaque);
    EXPECT_EQ(container.Find(ray, 1), transparent);
}

TEST_F(GameElementContainerTest, DestroyForgetsWithoutDeleting) {
    Probe* a = Make("a");
    container.Add(a);
    container.Add(Make("b", true));
    // Destroy clears every list, but element a stays alive with its name.
    container.Destroy();
    EXPECT_TRUE(container.GetOpaque().empty());
    EXPECT_TRUE(container.GetTransparent().empty());
    EXPECT_EQ(container.Find("a"), nullptr);
    EXPECT_STREQ(a->GetName(), "a");
}
