#include "capture/src/property_page.h"
#include "capture/tests/effect_fixture.h"
#include "capture/tests/wave_chunks.h"
#include "platform/com/task_memory.h"
#include "platform/tests/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace lyrovia::com;
using namespace lyrovia::wavetap;
using namespace lyrovia::wavetap::testing;

namespace {

class RecordingSite final : public ObjectBase, public IPropertyPageSite {
public:
    RecordingSite(ServerModule* module, IUnknown* outer) : ObjectBase(module, outer) {}
    LYROVIA_COM_DELEGATING_UNKNOWN
    HResult OnStatusChange(std::uint32_t flags) override {
        changes.push_back(flags);
        return S_OK;
    }
    std::vector<std::uint32_t> changes;

private:
    void* findInterface(const Guid& iid) override {
        return iid == IID_IPropertyPageSite ? static_cast<IPropertyPageSite*>(this) : nullptr;
    }
};

template <class T> ComPtr<T> make(const Guid& iid) {
    ComPtr<T> p;
    if constexpr (std::is_same_v<T, IPropertyPage>)
        createObject<WavetapPropertyPage>(nullptr, nullptr, iid, p.putVoid());
    else
        createObject<RecordingSite>(nullptr, nullptr, iid, p.putVoid());
    return p;
}

}  // namespace

TEST(PropertyPage, TakesExactlyOneObjectThatHasCaptureParameters) {
    Effect a, b;  // outlive the page, which holds one of them
    auto page = make<IPropertyPage>(IID_IPropertyPage);
    IUnknown* two[] = {a.object.get(), b.object.get()};
    EXPECT_EQ(page->SetObjects(2, two), E_UNEXPECTED);
    EXPECT_EQ(page->SetObjects(0, nullptr), E_UNEXPECTED);
    auto site = make<IPropertyPageSite>(IID_IPropertyPageSite);
    IUnknown* notAnEffect[] = {site.get()};
    EXPECT_EQ(page->SetObjects(1, notAnEffect), E_NOINTERFACE);
    EXPECT_EQ(page->Apply(), E_UNEXPECTED);
    EXPECT_EQ(page->SetObjects(1, two), S_OK);

    EXPECT_EQ(page->SetPageSite(site.get()), S_OK);
    EXPECT_EQ(page->SetPageSite(site.get()), E_UNEXPECTED);
    EXPECT_EQ(page->SetPageSite(nullptr), S_OK);
    EXPECT_EQ(page->SetPageSite(site.get()), S_OK);
}

TEST(PropertyPage, ApplyGivesTheEffectAnEmptyNameSoNoNewFileStarts) {
    lyrovia::testing::ScratchFolder scratch;
    Effect e;
    e.setTypes(waveType(WAVE_FORMAT_PCM, 2, 44100, 16));
    e.name(scratch.file("first.wav"));
    EXPECT_EQ(e.process(pattern(400, 1)), S_OK);

    auto page = make<IPropertyPage>(IID_IPropertyPage);
    IUnknown* objects[] = {e.object.get()};
    ASSERT_EQ(page->SetObjects(1, objects), S_OK);
    ASSERT_EQ(page->Apply(), S_OK);
    CaptureParams got;
    e.params->GetAllParameters(&got);
    EXPECT_EQ(got.fileName[0], '\0');

    // The open file keeps going until the flush; after it nothing is written anywhere.
    EXPECT_EQ(e.process(pattern(400, 2)), S_OK);
    ASSERT_EQ(e.object->Flush(), S_OK);
    EXPECT_EQ(e.process(pattern(400, 3)), S_FALSE);
    ASSERT_EQ(e.object->Flush(), S_OK);
    EXPECT_EQ(readWave(scratch.file("first.wav")).find("data").size, 800u);
    int waves = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path()))
        waves += entry.path().extension() == ".wav";
    EXPECT_EQ(waves, 1);
}

TEST(PropertyPage, DialogChangesMarkThePageDirtyOnce) {
    Effect e;
    auto page = make<IPropertyPage>(IID_IPropertyPage);
    auto site = make<IPropertyPageSite>(IID_IPropertyPageSite);
    auto* recorder = static_cast<RecordingSite*>(site.get());
    ASSERT_EQ(page->SetPageSite(site.get()), S_OK);
    IUnknown* objects[] = {e.object.get()};
    page->SetObjects(1, objects);

    const WindowMessage command{0, WM_COMMAND, 0, 0}, scroll{0, WM_HSCROLL, 0, 0}, key{0, WM_KEYFIRST, 0, 0};
    EXPECT_EQ(page->TranslateAccelerator(&command), S_FALSE);  // no dialog yet
    EXPECT_EQ(page->Show(SW_SHOW), E_UNEXPECTED);
    const Rect rect{10, 10, 225, 112};
    ASSERT_EQ(page->Activate(1, &rect, false), S_OK);
    EXPECT_EQ(page->Show(SW_SHOW), S_OK);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    EXPECT_EQ(page->TranslateAccelerator(&key), S_FALSE);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    EXPECT_EQ(page->TranslateAccelerator(&scroll), S_OK);
    EXPECT_EQ(page->TranslateAccelerator(&command), S_OK);
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    EXPECT_EQ(recorder->changes,
              (std::vector<std::uint32_t>{PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE}));
    ASSERT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    EXPECT_EQ(page->Deactivate(), S_OK);
    EXPECT_EQ(page->Move(&rect), E_UNEXPECTED);
}

TEST(PropertyPage, PageInfoGivesItsTextsAndPixelSize) {
    auto page = make<IPropertyPage>(IID_IPropertyPage);
    PropPageInfo info;
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    EXPECT_STREQ(info.title, "Wavetap");
    EXPECT_STREQ(info.docString, "Wavetap Property Page");
    EXPECT_STREQ(info.helpFile, "Wavetap Property Page");
    EXPECT_EQ(info.helpContext, 0u);
    // 143 x 63 dialog units with 6 x 13 base units.
    EXPECT_EQ(info.size.cx, 215);
    EXPECT_EQ(info.size.cy, 102);
    taskFree(info.title);
    taskFree(info.docString);
    taskFree(info.helpFile);
}
