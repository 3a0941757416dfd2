/*
 * Exercises reference counting, interface lookup and aggregation with two small objects. Counter
 * offers ICounter; Outer aggregates a Counter and answers for its interfaces. Calls on an
 * aggregated Counter go to the Outer, while the Outer holds the inner unknown that controls the
 * Counter's own life. The tests watch the destroyed counter, which they reset first, and the
 * ServerModule count to see when objects end.
 */
#include "platform/com/class_factory.h"
#include "platform/com/object_base.h"

#include <gtest/gtest.h>

using namespace lyrovia::com;

namespace {

constexpr Guid IID_ICounter = guid("11111111-2222-3333-4444-555555555555");
constexpr Guid IID_IOther = guid("11111111-2222-3333-4444-666666666666");

struct ICounter : IUnknown {
    virtual int Next() = 0;

protected:
    ~ICounter() = default;
};

// Counts ended Counter objects, not Outer objects.
int destroyed = 0;

class Counter final : public ObjectBase, public ICounter {
public:
    Counter(ServerModule* module, IUnknown* outer) : ObjectBase(module, outer) {}
    ~Counter() override { ++destroyed; }
    LYROVIA_COM_DELEGATING_UNKNOWN
    int Next() override { return ++n_; }

private:
    void* findInterface(const Guid& iid) override {
        // The cast must come before the conversion to void*: ICounter is a second base, so its
        // address differs from that of the object's start.
        return iid == IID_ICounter ? static_cast<ICounter*>(this) : nullptr;
    }
    int n_ = 0;
};

// An outer object that aggregates a Counter and hands out its ICounter as its own.
class Outer final : public ObjectBase, public IUnknown {
public:
    Outer(ServerModule* module, IUnknown* outer) : ObjectBase(module, outer) {}
    // The inner unknown acts on the Counter's own count, so this release ends the Counter together
    // with its Outer. It is null when init could not create one.
    ~Outer() override {
        if (inner_) inner_->Release();
    }
    LYROVIA_COM_DELEGATING_UNKNOWN
    HResult init() {
        // Passing this as the outer object makes the Counter delegate here. createObject accepts
        // nothing but IID_IUnknown for an aggregated object, and the null module keeps the Counter
        // out of the server's count.
        return createObject<Counter>(nullptr, static_cast<IUnknown*>(this), IID_IUnknown,
                                     reinterpret_cast<void**>(&inner_));
    }

private:
    void* findInterface(const Guid& iid) override {
        // The Outer's own IUnknown base stands in for IOther, which gives the test a pointer to
        // compare.
        if (iid == IID_IOther) return static_cast<IUnknown*>(this);
        void* found = nullptr;
        // The inner object counts its interfaces on us; hand back the uncounted pointer.
        if (inner_ && succeeded(inner_->QueryInterface(iid, &found))) Release();
        return found;
    }
    IUnknown* inner_ = nullptr;
};

}  // namespace

TEST(ComObject, CountsReferencesAndTheModule) {
    ServerModule module;
    destroyed = 0;
    // The factory creates through this function, so the same class can be made with or without a
    // factory.
    ClassFactory factory(module, &createObject<Counter>);
    ICounter* counter = nullptr;
    ASSERT_EQ(factory.CreateInstance(nullptr, IID_ICounter, reinterpret_cast<void**>(&counter)), S_OK);
    // One living object counts once, however many references it has.
    EXPECT_EQ(module.count(), 1);
    EXPECT_FALSE(module.canUnload());

    IUnknown* unknown = nullptr;
    ASSERT_EQ(counter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    // Starts non-null to show that a refused query clears it.
    void* none = &module;
    EXPECT_EQ(counter->QueryInterface(IID_IOther, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(counter->QueryInterface(IID_ICounter, nullptr), E_POINTER);

    // Two references are out, counter and unknown. The first release leaves 1; the second reaches
    // 0 and destroys the object.
    EXPECT_EQ(counter->Release(), 1u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(unknown->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(module.canUnload());

    // A server lock keeps the module busy without any object.
    factory.LockServer(true);
    EXPECT_FALSE(module.canUnload());
    factory.LockServer(false);
    EXPECT_TRUE(module.canUnload());

    // A failed creation leaves nothing behind.
    void* object = &module;
    EXPECT_EQ(factory.CreateInstance(nullptr, IID_IOther, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    // The Counter was created before its interface was refused; dropping the creator's reference
    // then destroyed it, hence 2.
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(module.canUnload());
}

TEST(ComObject, AggregatedObjectSharesTheOutersIdentityAndCount) {
    destroyed = 0;
    ServerModule module;
    IUnknown* outer = nullptr;
    ASSERT_EQ(createObject<Outer>(&module, nullptr, IID_IOther, reinterpret_cast<void**>(&outer)), S_OK);

    ICounter* counter = nullptr;
    // The Outer does not know ICounter itself, so its findInterface asks the inner unknown. The
    // reference given out is counted on the Outer.
    ASSERT_EQ(outer->QueryInterface(IID_ICounter, reinterpret_cast<void**>(&counter)), S_OK);
    EXPECT_EQ(counter->Next(), 1);
    // The inner interface answers for the outer object.
    IUnknown* back = nullptr;
    ASSERT_EQ(counter->QueryInterface(IID_IOther, reinterpret_cast<void**>(&back)), S_OK);
    // The Counter passes the query to its Outer, so the very same pointer comes back.
    EXPECT_EQ(back, outer);
    back->Release();

    outer->Release();
    EXPECT_EQ(destroyed, 0);  // the counter's reference keeps the whole aggregate
    counter->Release();
    // The last reference ends the Outer, whose destructor releases the inner unknown and so ends
    // the Counter.
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(module.canUnload());

    // Aggregating asks for IUnknown only.
    void* object = nullptr;
    EXPECT_EQ(createObject<Counter>(&module, outer, IID_ICounter, &object), CLASS_E_NOAGGREGATION);
}
