// The built plug-in, loaded as the program and the engine load it.
#include "capture/tests/effect_fixture.h"
#include "capture/tests/wave_chunks.h"
#include "platform/com/create_instance.h"
#include "platform/com/dmo_registration.h"
#include "platform/com/property_page.h"
#include "platform/registry/registry.h"
#include "platform/tests/test_env.h"
#include "wavetap/wavetap.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <set>

using namespace lyrovia::com;
using namespace lyrovia::wavetap;
using namespace lyrovia::wavetap::testing;
using lyrovia::registry::Root;
namespace registry = lyrovia::registry;

namespace {

const std::string kPluginPath = std::string(LYROVIA_PROGRAM_DIR) + "/" + kLibraryFileName;
const std::string kEffectKey = "CLSID\\{6bb59995-04e6-4615-ac51-f1ed5716e049}";
const std::string kPageKey = "CLSID\\{bec44ebd-a3dd-468f-870b-10d5fbb14c55}";

// Holds its own reference to the library for the length of a test. A failed load leaves handle
// null, so a test asserts it before calling any of the wrappers. Objects taken from the library
// must be released before this struct goes, as their code may be unmapped by dlclose.
struct Plugin {
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call, and RTLD_LOCAL
    // keeps the plug-in's names from satisfying other libraries.
    void* handle = ::dlopen(kPluginPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    ~Plugin() {
        if (handle) ::dlclose(handle);
    }
    template <class F> F get(const char* name) { return reinterpret_cast<F>(::dlsym(handle, name)); }
    HResult registerServer() { return get<DllRegisterServerFunction>("DllRegisterServer")(); }
    HResult unregisterServer() { return get<DllRegisterServerFunction>("DllUnregisterServer")(); }
    HResult canUnloadNow() { return get<DllCanUnloadNowFunction>("DllCanUnloadNow")(); }
    HResult getClassObject(const Guid& clsid, const Guid& iid, void** object) {
        return get<DllGetClassObjectFunction>("DllGetClassObject")(clsid, iid, object);
    }
};

// A multiset keeps duplicates, so an entry stored twice makes two snapshots differ.
std::multiset<std::string> storeEntries() { return lyrovia::testing::registryEntries(Root::ClassesRoot); }

}  // namespace

TEST(WavetapPlugin, ExportsExactlyTheFourServerFunctions) {
    std::set<std::string> exported;
    // nm prints the name first and the type second in this format; the scan skips the rest of each
    // line. If the command can't run, the set stays empty and the comparison fails.
    if (FILE* p = ::popen(("nm -D --defined-only --format=posix '" + kPluginPath + "'").c_str(), "r")) {
        char name[512], type[8];
        // The field widths leave room for the terminator in both arrays. The capital letters kept
        // below stand for global code, weak symbols and data.
        while (std::fscanf(p, "%511s %7s%*[^\n]", name, type) == 2)
            if (type[0] == 'T' || type[0] == 'W' || type[0] == 'D' || type[0] == 'B' || type[0] == 'V')
                exported.insert(name);
        ::pclose(p);
    }
    EXPECT_EQ(exported, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                               "DllUnregisterServer"}));
}

TEST(WavetapPlugin, RegistrationMakesTheEffectCreatableByClassId) {
    lyrovia::testing::ScratchFolder scratch;
    Plugin plugin;
    ASSERT_NE(plugin.handle, nullptr) << ::dlerror();

    ASSERT_EQ(plugin.registerServer(), S_OK);
    const auto once = storeEntries();
    ASSERT_EQ(plugin.registerServer(), S_OK);
    EXPECT_EQ(storeEntries(), once);  // one set of entries

    // The registered path is expected in resolved form, so the test resolves links and relative
    // parts the same way before comparing.
    char real[PATH_MAX];
    ASSERT_TRUE(::realpath(kPluginPath.c_str(), real));
    EXPECT_EQ(registry::getString(Root::ClassesRoot, kEffectKey + "\\InprocServer32", ""), real);
    EXPECT_EQ(registry::getString(Root::ClassesRoot, kEffectKey + "\\InprocServer32", "ThreadingModel"),
              "Both");
    EXPECT_EQ(registry::getString(Root::ClassesRoot, kEffectKey, ""), "CWavetap Class");
    EXPECT_EQ(registry::getString(Root::ClassesRoot, kEffectKey + "\\ProgID", ""), "DMO.Wavetap.1");
    EXPECT_EQ(registry::getString(Root::ClassesRoot, "DMO.Wavetap\\CurVer", ""), "DMO.Wavetap.1");
    EXPECT_EQ(registry::getString(Root::ClassesRoot, "DMO.Wavetap.1\\CLSID", ""),
              "{6bb59995-04e6-4615-ac51-f1ed5716e049}");
    EXPECT_EQ(registry::getString(Root::ClassesRoot, kPageKey, ""), "CWavetapProp Class");
    EXPECT_EQ(registry::getString(Root::ClassesRoot, "DMO.WavetapProp\\CurVer", ""), "DMO.WavetapProp.1");
    const auto effects = dmoEnum(DMOCATEGORY_AUDIO_EFFECT);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].name, "Wavetap");
    EXPECT_EQ(effects[0].clsid, CLSID_Wavetap);
    // Only PCM is registered, although the effect itself also takes float.
    EXPECT_EQ(effects[0].inputTypes, (std::vector<DmoTypePair>{{MEDIATYPE_Audio, MEDIASUBTYPE_PCM}}));
    EXPECT_EQ(effects[0].outputTypes, effects[0].inputTypes);

    // Created the way the engine creates it, the effect captures.
    {
        ComPtr<IMediaObject> object;
        // Goes through the registered class id and not through plugin. Both end in the same loaded
        // library, so plugin can see that an object is alive.
        ASSERT_EQ(createInstance(CLSID_Wavetap, IID_IMediaObject, object.putVoid()), S_OK);
        EXPECT_EQ(plugin.canUnloadNow(), S_FALSE);
        const MediaType type = waveType(WAVE_FORMAT_PCM, 2, 44100, 16);
        ASSERT_EQ(object->SetInputType(0, &type, 0), S_OK);
        ASSERT_EQ(object->SetOutputType(0, &type, 0), S_OK);
        ComPtr<ICaptureParams> params;
        ASSERT_EQ(object->QueryInterface(IID_ICaptureParams, params.putVoid()), S_OK);
        CaptureParams block = paramsNaming(scratch.file("song.wav"));
        ASSERT_EQ(params->SetAllParameters(&block), S_OK);
        ComPtr<IMediaObjectInPlace> inPlace;
        ASSERT_EQ(object->QueryInterface(IID_IMediaObjectInPlace, inPlace.putVoid()), S_OK);
        auto audio = pattern(17640, 3);
        EXPECT_EQ(inPlace->Process(std::uint32_t(audio.size()), audio.data(), 0, 0), S_OK);

        ComPtr<IPropertyPage> page;
        EXPECT_EQ(createInstance(CLSID_WavetapPropertyPage, IID_IPropertyPage, page.putVoid()), S_OK);
    }
    // The block above has released the effect and the page, which lets the library go and also
    // completes the file read next.
    EXPECT_EQ(plugin.canUnloadNow(), S_OK);
    WaveChunks w = readWave(scratch.file("song.wav"));
    ASSERT_TRUE(w.valid);
    EXPECT_EQ(w.find("data").data, pattern(17640, 3));

    ASSERT_EQ(plugin.unregisterServer(), S_OK);
    for (const std::string& key :
         {kEffectKey, kPageKey, std::string("DMO.Wavetap"), std::string("DMO.Wavetap.1"),
          std::string("DMO.WavetapProp"), std::string("DMO.WavetapProp.1")})
        EXPECT_FALSE(registry::keyExists(Root::ClassesRoot, key)) << key;
    // Unregistering takes away the plug-in's own keys but must leave the shared parent, where
    // other classes have theirs.
    EXPECT_TRUE(registry::keyExists(Root::ClassesRoot, "CLSID"));
    EXPECT_TRUE(dmoEnum(DMOCATEGORY_AUDIO_EFFECT).empty());
    void* object = nullptr;
    EXPECT_EQ(createInstance(CLSID_Wavetap, IID_IMediaObject, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(plugin.unregisterServer(), S_OK);  // again: still fine
    // plugin still has its own dlopen reference, so the library stays mapped until the end of the
    // test.
    freeUnusedLibraries();
}

TEST(WavetapPlugin, ServesOnlyItsTwoClasses) {
    Plugin plugin;
    ASSERT_NE(plugin.handle, nullptr) << ::dlerror();
    // Starts as a non-null pointer so that the null found below proves the failed call cleared it.
    void* object = &plugin;
    // An interface id serves here as a class id that the plug-in doesn't know.
    EXPECT_EQ(plugin.getClassObject(IID_ICaptureParams, IID_IClassFactory, &object),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(plugin.getClassObject(CLSID_Wavetap, IID_IClassFactory, nullptr), E_POINTER);
    // The class is known, but what is asked for at this point is its factory, and a factory isn't
    // a media object.
    EXPECT_EQ(plugin.getClassObject(CLSID_Wavetap, IID_IMediaObject, &object), E_NOINTERFACE);

    ComPtr<IClassFactory> factory;
    ASSERT_EQ(plugin.getClassObject(CLSID_Wavetap, IID_IClassFactory, factory.putVoid()), S_OK);
    // A lock keeps the library loaded with no object alive. The factory itself doesn't count: it
    // is still held when the answer turns to S_OK after unlocking.
    ASSERT_EQ(factory->LockServer(true), S_OK);
    EXPECT_EQ(plugin.canUnloadNow(), S_FALSE);
    ASSERT_EQ(factory->LockServer(false), S_OK);
    EXPECT_EQ(plugin.canUnloadNow(), S_OK);
    // Aggregation hands out the inner unknown only.
    EXPECT_EQ(factory->CreateInstance(factory.get(), IID_IMediaObject, &object), CLASS_E_NOAGGREGATION);
}
