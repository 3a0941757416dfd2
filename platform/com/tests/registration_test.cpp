/*
 * Tests the registry entries behind component creation. Class registration is written, repeated
 * and removed while the stored entries are compared; createInstance is then led through entries
 * that give no usable server; and media objects are listed by category until they are
 * unregistered. Each test makes its ScratchFolder before it touches the registry.
 */
#include "platform/com/class_registration.h"
#include "platform/com/create_instance.h"
#include "platform/com/dmo_registration.h"
#include "platform/com/media_type.h"
#include "platform/registry/registry.h"
#include "platform/tests/test_env.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

using namespace lyrovia::com;
using lyrovia::registry::Root;
namespace registry = lyrovia::registry;

namespace {
// The values the tests expect back: class id, description, versioned and version-independent
// program names, and threading model.
const ClassRegistration kEntry{guid("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"), "CSample Class", "Test.Sample.1",
                               "Test.Sample", "Both"};
// The same class id as in kEntry, in braces and lower case as the key is stored.
const std::string kClassKey = "CLSID\\{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}";

// A multiset compares without regard to order but still shows an entry that appears twice.
std::multiset<std::string> storeEntries() { return lyrovia::testing::registryEntries(Root::ClassesRoot); }

}  // namespace

TEST(ClassRegistration, WritesTheEntriesOnceAndRemovesThem) {
    lyrovia::testing::ScratchFolder scratch;
    // An unrelated class, there to show at the end that unregisterClass removes nothing beyond its
    // own keys.
    ASSERT_TRUE(
        registry::setString(Root::ClassesRoot, "CLSID\\{00000000-0000-0000-0000-000000000001}", "", "x"));
    ASSERT_EQ(registerClass(kEntry, "/opt/a/libA.so"), S_OK);
    // Snapshot after the first registration, which the second one must reproduce exactly.
    const auto once = storeEntries();
    // A stale value under the class key goes with the re-registration.
    ASSERT_TRUE(registry::setString(Root::ClassesRoot, kClassKey + "\\InprocServer32", "Stale", "1"));
    ASSERT_EQ(registerClass(kEntry, "/opt/a/libA.so"), S_OK);
    // Equal contents show both that the stale value is gone and that nothing was added twice.
    EXPECT_EQ(storeEntries(), once);

    EXPECT_EQ(registry::getString(Root::ClassesRoot, "Test.Sample.1", ""), "CSample Class");
    EXPECT_EQ(registry::getString(Root::ClassesRoot, "Test.Sample.1\\CLSID", ""),
              "{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}");
    // The version-independent name leads to the current versioned one.
    EXPECT_EQ(registry::getString(Root::ClassesRoot, "Test.Sample\\CurVer", ""), "Test.Sample.1");
    EXPECT_EQ(registry::getString(Root::ClassesRoot, kClassKey, ""), "CSample Class");
    EXPECT_EQ(registry::getString(Root::ClassesRoot, kClassKey + "\\ProgID", ""), "Test.Sample.1");
    EXPECT_EQ(registry::getString(Root::ClassesRoot, kClassKey + "\\VersionIndependentProgID", ""),
              "Test.Sample");
    EXPECT_EQ(registry::getString(Root::ClassesRoot, kClassKey + "\\InprocServer32", "ThreadingModel"),
              "Both");
    // Reads the library path back from the class id alone, the lookup that creation depends on.
    EXPECT_EQ(inprocServerPath(kEntry.clsid), "/opt/a/libA.so");

    ASSERT_EQ(unregisterClass(kEntry), S_OK);
    EXPECT_FALSE(registry::keyExists(Root::ClassesRoot, "Test.Sample.1"));
    EXPECT_FALSE(registry::keyExists(Root::ClassesRoot, "Test.Sample"));
    EXPECT_FALSE(registry::keyExists(Root::ClassesRoot, kClassKey));
    // Other classes and the CLSID key itself stay.
    EXPECT_EQ(registry::subkeys(Root::ClassesRoot, "CLSID"),
              std::vector<std::string>{"{00000000-0000-0000-0000-000000000001}"});
}

TEST(ClassRegistration, CreationFailsCleanlyWithoutAUsableServer) {
    lyrovia::testing::ScratchFolder scratch;
    // Starts non-null so that the check below shows createInstance clearing it on failure.
    void* object = &scratch;
    // Not registered.
    EXPECT_EQ(createInstance(kEntry.clsid, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    // A bare or relative name would be searched for; only full paths are loaded.
    registerClass(kEntry, "libWavetap.so");
    // The same code as for a class without an entry: a path that is not full counts as no usable
    // server.
    EXPECT_EQ(createInstance(kEntry.clsid, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
    // A full path to nothing.
    registerClass(kEntry, scratch.file("missing.so"));
    // The path is acceptable now, so the failure moves on from the lookup to the loading of the
    // library.
    EXPECT_EQ(createInstance(kEntry.clsid, IID_IUnknown, &object), CO_E_DLLNOTFOUND);
    // A file that is no library.
    std::ofstream(scratch.file("text.so")) << "not a library";
    // The temporary stream above closed at the end of its statement, so the text is in the file
    // before loading is tried.
    registerClass(kEntry, scratch.file("text.so"));
    EXPECT_EQ(createInstance(kEntry.clsid, IID_IUnknown, &object), CO_E_DLLNOTFOUND);
    EXPECT_EQ(object, nullptr);
}

// Two media objects in different categories show that listing and unregistering keep to the
// category given.
TEST(DmoRegistration, ListsObjectsByCategoryUntilUnregistered) {
    lyrovia::testing::ScratchFolder scratch;
    const Guid a = guid("A0000000-0000-0000-0000-000000000001"),
               b = guid("B0000000-0000-0000-0000-000000000002");
    const Guid otherCategory = guid("C0000000-0000-0000-0000-000000000003");
    const DmoTypePair pcm{MEDIATYPE_Audio, MEDIASUBTYPE_PCM}, flt{MEDIATYPE_Audio, MEDIASUBTYPE_IEEE_FLOAT};
    ASSERT_EQ(dmoRegister("Effect A", a, DMOCATEGORY_AUDIO_EFFECT, 0, {pcm, flt}, {pcm}), S_OK);
    // Repeats the registration above; the list must still hold one entry with its types not
    // doubled.
    ASSERT_EQ(dmoRegister("Effect A", a, DMOCATEGORY_AUDIO_EFFECT, 0, {pcm, flt}, {pcm}), S_OK);
    // A second object with flags and no types, in a category of its own.
    ASSERT_EQ(dmoRegister("Other", b, otherCategory, 7, {}, {}), S_OK);

    auto effects = dmoEnum(DMOCATEGORY_AUDIO_EFFECT);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].clsid, a);
    EXPECT_EQ(effects[0].name, "Effect A");
    // The types come back in the order they were registered, pcm before flt.
    EXPECT_EQ(effects[0].inputTypes, (std::vector<DmoTypePair>{pcm, flt}));
    EXPECT_EQ(effects[0].outputTypes, (std::vector<DmoTypePair>{pcm}));
    // Looks the object up by class id, with no category needed.
    EXPECT_EQ(dmoGetInfo(b)->flags, 7u);

    EXPECT_EQ(dmoUnregister(a, DMOCATEGORY_AUDIO_EFFECT), S_OK);
    EXPECT_TRUE(dmoEnum(DMOCATEGORY_AUDIO_EFFECT).empty());
    // With its one category gone, the object's own record is gone too.
    EXPECT_FALSE(dmoGetInfo(a));
    // Nothing is left to remove, which S_FALSE reports without counting as a failure.
    EXPECT_EQ(dmoUnregister(a, DMOCATEGORY_AUDIO_EFFECT), S_FALSE);
    // The object in the other category is untouched.
    EXPECT_EQ(dmoEnum(otherCategory).size(), 1u);
}
