// The effect's property page. The page has no control for the file name; it shows one static text.
// Libraries draw no windows, so the page keeps its dialog as data (the template below, whether it
// exists, is shown and where) for whatever frame renders it, and takes the dialog's messages through
// TranslateAccelerator: a command or horizontal-scroll message marks the page dirty.
#pragma once

#include "platform/com/object_base.h"
#include "platform/com/property_page.h"
#include "wavetap/wavetap.h"

namespace lyrovia::wavetap {

// The page's dialog template, in dialog units of its font.
struct PageDialogTemplate {
    static constexpr int kWidth = 143, kHeight = 63;
    static constexpr const char* kFont = "MS Shell Dlg";
    static constexpr int kFontPoints = 8;
    static constexpr const char* kText = "Midi to Wave Converter";
    static constexpr int kTextX = 31, kTextY = 13, kTextWidth = 81, kTextHeight = 9;
    // The font's average character width and height in pixels at 96 dots per inch: the base units that
    // turn dialog units into pixels (x * width / 4, y * height / 8).
    static constexpr int kBaseUnitX = 6, kBaseUnitY = 13;
};

inline constexpr const char* kPageTitle = "Wavetap";
inline constexpr const char* kPageDescription = "Wavetap Property Page";
inline constexpr const char* kPageHelpFile = "Wavetap Property Page";

// Dialog units to pixels, rounding half away from zero as dialog layout does.
com::Size dialogUnitsToPixels(int width, int height);

class WavetapPropertyPage final : public com::ObjectBase, public com::IPropertyPage {
public:
    WavetapPropertyPage(com::ServerModule* module, com::IUnknown* outer) : ObjectBase(module, outer) {}
    ~WavetapPropertyPage() override;

    LYROVIA_COM_DELEGATING_UNKNOWN

    com::HResult SetPageSite(com::IPropertyPageSite* site) override;
    com::HResult Activate(com::WindowHandle parent, const com::Rect* rect, bool modal) override;
    com::HResult Deactivate() override;
    com::HResult GetPageInfo(com::PropPageInfo* info) override;
    com::HResult SetObjects(std::uint32_t count, com::IUnknown** objects) override;
    com::HResult Show(std::uint32_t command) override;
    com::HResult Move(const com::Rect* rect) override;
    com::HResult IsPageDirty() override;
    com::HResult Apply() override;
    com::HResult Help(const char* helpFolder) override;
    com::HResult TranslateAccelerator(const com::WindowMessage* message) override;

private:
    void* findInterface(const com::Guid& iid) override;
    void initDialog();
    void setDirty();

    com::IPropertyPageSite* site_ = nullptr;
    ICaptureParams* object_ = nullptr;
    bool dirty_ = false;

    struct Dialog {
        bool exists = false;
        bool visible = false;
        com::WindowHandle parent = 0;
        com::Rect rect;
        CaptureParams shown;  // what the dialog read from the object when it opened
    } dialog_;
};

}  // namespace lyrovia::wavetap
