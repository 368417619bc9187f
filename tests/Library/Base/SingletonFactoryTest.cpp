/*
 * Checks the singleton registry, which records each first Instance call in order and deletes the
 * newest first in ReleaseSingletons, then the name-keyed factory filled by static FactoryRegister
 * objects, and FreeVector. Each singleton test starts with ReleaseSingletons so counts begin at
 * zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostTest.h"
#include "Library/Base/Factory.h"
#include "Library/Base/FreeVector.h"
#include "Library/Base/Singleton.h"
#include "Library/Debug/Debug.h"

namespace {

// Points at a test's vector only while that test records destructor order; null otherwise, so
// releases in other tests record nothing.
std::vector<std::string>* destroyed = nullptr;

class FirstManager : public Singleton<FirstManager> {
public:
    ~FirstManager() override {
        if (destroyed) destroyed->push_back("first");
    }
    int value = 1;
};

class SecondManager : public Singleton<SecondManager> {
public:
    ~SecondManager() override {
        if (destroyed) destroyed->push_back("second");
    }
};

// A manager whose singleton base is not its first base.
class Payload {
public:
    virtual ~Payload() = default;
    int payload = 3;
};
class LaterBaseManager : public Payload, public Singleton<LaterBaseManager> {};

class SingletonTest : public HostTest {};

}  // namespace

TEST_F(SingletonTest, FirstInstanceIsRecordedOnce) {
    ReleaseSingletons();
    EXPECT_EQ(GetSingletonCount(), 0);
    EXPECT_FALSE(FirstManager::HasInstance());
    FirstManager* first = FirstManager::Instance();
    EXPECT_EQ(GetSingletonCount(), 1);
    EXPECT_EQ(FirstManager::Instance(), first);
    EXPECT_EQ(GetSingletonCount(), 1);
    EXPECT_EQ(GetSingleton(0), static_cast<SingletonBase*>(first));
}

TEST_F(SingletonTest, ReleaseDeletesNewestFirstAndClearsInstances) {
    ReleaseSingletons();
    std::vector<std::string> order;
    destroyed = &order;
    // 5 is set on the instance that the release deletes; the check below sees 1 from a new
    // instance.
    FirstManager::Instance()->value = 5;
    SecondManager::Instance();
    ReleaseSingletons();
    destroyed = nullptr;
    // SecondManager was created after FirstManager, so it is deleted, and recorded, first.
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(GetSingletonCount(), 0);
    EXPECT_FALSE(FirstManager::HasInstance());
    // A fresh instance, not the deleted one.
    EXPECT_EQ(FirstManager::Instance()->value, 1);
}

TEST_F(SingletonTest, DeletingAnInstanceDirectlyLeavesNoDanglingEntry) {
    ReleaseSingletons();
    LaterBaseManager* manager = LaterBaseManager::Instance();
    EXPECT_EQ(manager->payload, 3);
    SecondManager::Instance();
    EXPECT_EQ(GetSingletonCount(), 2);
    // Deleting the instance directly must remove its registry entry and clear HasInstance,
    // dropping the count from 2 to 1.
    delete manager;
    EXPECT_EQ(GetSingletonCount(), 1);
    EXPECT_FALSE(LaterBaseManager::HasInstance());
    ReleaseSingletons();  // must not delete the manager twice
    EXPECT_EQ(GetSingletonCount(), 0);
}

namespace {

class Shape {
public:
    virtual ~Shape() = default;
    virtual const char* Kind() const = 0;
};
class Circle : public Shape {
public:
    const char* Kind() const override { return "circle"; }
};
class Square : public Shape {
public:
    const char* Kind() const override { return "square"; }
};

// These registrations run at static initialisation, before any test, which is why the factory
// already counts 2 classes.
FactoryRegister<Shape, Circle> registerCircle("Circle");
FactoryRegister<Shape, Square> registerSquare("Square");

class FactoryTest : public HostTest {};

}  // namespace

TEST_F(FactoryTest, CreatesRegisteredClassesByName) {
    const GenericFactory<Shape>& factory = GenericFactory<Shape>::Instance();
    EXPECT_EQ(factory.GetCount(), 2);
    // Create returns a new object that the caller deletes; the second argument decides whether an
    // unknown name is reported.
    Shape* circle = factory.Create(String("Circle"), true);
    ASSERT_NE(circle, nullptr);
    EXPECT_STREQ(circle->Kind(), "circle");
    delete circle;
    Shape* square = factory.Create(String("Square"), false);
    ASSERT_NE(square, nullptr);
    EXPECT_STREQ(square->Kind(), "square");
    delete square;
    // Names are exact.
    EXPECT_EQ(factory.Create(String("circle"), false), nullptr);
}

TEST_F(FactoryTest, UnknownNameIsReportedOnlyWhenAsked) {
    const GenericFactory<Shape>& factory = GenericFactory<Shape>::Instance();
    const int before = Debug::Instance()->messageCount;
    EXPECT_EQ(factory.Create(String("Triangle"), true), nullptr);
    // Asking for a report adds one debug message; passing false leaves the count as it was.
    EXPECT_EQ(Debug::Instance()->messageCount, before + 1);
    EXPECT_EQ(factory.Create(String("Triangle"), false), nullptr);
    EXPECT_EQ(Debug::Instance()->messageCount, before + 1);
    // Messages show nothing.
    EXPECT_EQ(Reports().find("Triangle"), std::string::npos);
}

TEST(FreeVectorTest, ReleasesTheStorage) {
    std::vector<int*> pointers(100, nullptr);
    int kept = 4;
    pointers[0] = &kept;
    // FreeVector empties the vector and drops its capacity to 0 while leaving the pointed-to int
    // untouched; a second call on the empty vector keeps capacity 0.
    FreeVector(pointers);
    EXPECT_TRUE(pointers.empty());
    EXPECT_EQ(pointers.capacity(), 0u);
    EXPECT_EQ(kept, 4);
    FreeVector(pointers);  // already empty
    EXPECT_EQ(pointers.capacity(), 0u);
}
