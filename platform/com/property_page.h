// Property pages: an object names the pages that edit it; a page is shown inside a frame (its site),
// edits the objects it is given and applies its changes to them.
#pragma once

#include "platform/com/unknown.h"

#include <cstdint>

namespace lyrovia::com {

inline constexpr Guid IID_ISpecifyPropertyPages = guid("B196B28B-BAB4-101A-B69C-00AA00341D07");
inline constexpr Guid IID_IPropertyPageSite = guid("B196B28C-BAB4-101A-B69C-00AA00341D07");
inline constexpr Guid IID_IPropertyPage = guid("B196B28D-BAB4-101A-B69C-00AA00341D07");

using WindowHandle = std::uintptr_t;  // 0 = none

struct Rect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};
struct Size {
    std::int32_t cx = 0, cy = 0;
};

// A window message as it reaches a page's TranslateAccelerator.
struct WindowMessage {
    WindowHandle window = 0;
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};
// Message numbers a page tells apart.
enum : std::uint32_t {
    WM_KEYFIRST = 0x0100,
    WM_KEYLAST = 0x0109,
    WM_COMMAND = 0x0111,
    WM_HSCROLL = 0x0114,
    WM_MOUSEFIRST = 0x0200,
    WM_MOUSELAST = 0x020E,
};
// Show.
enum : std::uint32_t { SW_HIDE = 0, SW_SHOW = 5 };

// A counted array of class ids in task memory (taskFree the elements).
struct CountedGuids {
    std::uint32_t count = 0;
    Guid* elements = nullptr;
};

// Texts in task memory (taskFree each).
struct PropPageInfo {
    char* title = nullptr;
    Size size;
    char* docString = nullptr;
    char* helpFile = nullptr;
    std::uint32_t helpContext = 0;
};

enum : std::uint32_t {
    PROPPAGESTATUS_DIRTY = 0x1,
    PROPPAGESTATUS_VALIDATE = 0x2,
    PROPPAGESTATUS_CLEAN = 0x4
};

struct ISpecifyPropertyPages : IUnknown {
    virtual HResult GetPages(CountedGuids* pages) = 0;

protected:
    ~ISpecifyPropertyPages() = default;
};

struct IPropertyPageSite : IUnknown {
    virtual HResult OnStatusChange(std::uint32_t flags) = 0;

protected:
    ~IPropertyPageSite() = default;
};

struct IPropertyPage : IUnknown {
    // A null site releases the current one.
    virtual HResult SetPageSite(IPropertyPageSite* site) = 0;
    virtual HResult Activate(WindowHandle parent, const Rect* rect, bool modal) = 0;
    virtual HResult Deactivate() = 0;
    virtual HResult GetPageInfo(PropPageInfo* info) = 0;
    virtual HResult SetObjects(std::uint32_t count, IUnknown** objects) = 0;
    virtual HResult Show(std::uint32_t command) = 0;
    virtual HResult Move(const Rect* rect) = 0;
    virtual HResult IsPageDirty() = 0;
    virtual HResult Apply() = 0;
    virtual HResult Help(const char* helpFolder) = 0;
    // S_OK when the page handled the message, else S_FALSE.
    virtual HResult TranslateAccelerator(const WindowMessage* message) = 0;

protected:
    ~IPropertyPage() = default;
};

}  // namespace lyrovia::com
