/*
 * Implements a property page whose dialog exists only as data. SetObjects connects the effect,
 * Activate opens the dialog and reads the parameters into it, Show and Move then change it, and
 * Deactivate resets it. A control message marks the page dirty and notifies the site; a successful
 * Apply clears the mark. The page owns one reference to its site and one to its object, given up
 * on replacement or destruction.
 */
#include "capture/src/property_page.h"

#include "platform/com/task_memory.h"

#include <cstring>

namespace lyrovia::wavetap {

using namespace lyrovia::com;

Size dialogUnitsToPixels(int width, int height) {
    auto scale = [](int units, int base, int divisor) {
        // Doubling both sides adds the half without fractions. The template width 143 gives (143 *
        // 6 * 2 + 4) / 8 = 215 for an exact 214.5; the height 63 gives (63 * 13 * 2 + 8) / 16 =
        // 102 for 102.375.
        return (units * base * 2 + divisor) / (2 * divisor);
    };
    return {scale(width, PageDialogTemplate::kBaseUnitX, 4),
            scale(height, PageDialogTemplate::kBaseUnitY, 8)};
}

WavetapPropertyPage::~WavetapPropertyPage() {
    if (object_) object_->Release();
    if (site_) site_->Release();
}

void* WavetapPropertyPage::findInterface(const Guid& iid) {
    return iid == IID_IPropertyPage ? static_cast<IPropertyPage*>(this) : nullptr;
}

HResult WavetapPropertyPage::SetPageSite(IPropertyPageSite* site) {
    // A site must be cleared with null before another can be set.
    if (site && site_) return E_UNEXPECTED;
    if (site_) site_->Release();
    site_ = site;
    if (site_) site_->AddRef();
    return S_OK;
}

HResult WavetapPropertyPage::SetObjects(std::uint32_t count, IUnknown** objects) {
    if (count != 1) return E_UNEXPECTED;
    if (!objects || !objects[0]) return E_POINTER;
    ICaptureParams* params = nullptr;
    // The query hands back a counted reference, so no AddRef follows. It comes before the old
    // object is released, so a failed query leaves the page connected as it was.
    HResult hr = objects[0]->QueryInterface(IID_ICaptureParams, reinterpret_cast<void**>(&params));
    if (failed(hr)) return hr;
    if (object_) object_->Release();
    object_ = params;
    return S_OK;
}

HResult WavetapPropertyPage::GetPageInfo(PropPageInfo* info) {
    if (!info) return E_POINTER;
    *info = {};
    info->title = taskStrDup(kPageTitle);
    info->docString = taskStrDup(kPageDescription);
    info->helpFile = taskStrDup(kPageHelpFile);
    // The caller gets all three strings or none: after a partial failure the copies are freed and
    // the pointers cleared, so nothing dangles.
    if (!info->title || !info->docString || !info->helpFile) {
        taskFree(info->title);
        taskFree(info->docString);
        taskFree(info->helpFile);
        *info = {};
        return E_OUTOFMEMORY;
    }
    info->size = dialogUnitsToPixels(PageDialogTemplate::kWidth, PageDialogTemplate::kHeight);
    info->helpContext = 0;
    return S_OK;
}

void WavetapPropertyPage::initDialog() {
    // Without a connected object the dialog shows default parameters.
    dialog_.shown = CaptureParams{};
    if (object_) object_->GetAllParameters(&dialog_.shown);
}

HResult WavetapPropertyPage::Activate(WindowHandle parent, const Rect* rect, bool) {
    if (!rect) return E_POINTER;
    if (dialog_.exists) return E_UNEXPECTED;
    dialog_.exists = true;
    dialog_.visible = false;
    dialog_.parent = parent;
    dialog_.rect = *rect;
    initDialog();
    return S_OK;
}

HResult WavetapPropertyPage::Deactivate() {
    // Clearing exists lets Activate succeed again. dirty_ lies outside the dialog state and
    // survives.
    dialog_ = Dialog{};
    return S_OK;
}

HResult WavetapPropertyPage::Show(std::uint32_t command) {
    if (!dialog_.exists) return E_UNEXPECTED;
    dialog_.visible = command != SW_HIDE;
    return S_OK;
}

HResult WavetapPropertyPage::Move(const Rect* rect) {
    if (!rect) return E_POINTER;
    if (!dialog_.exists) return E_UNEXPECTED;
    dialog_.rect = *rect;
    return S_OK;
}

HResult WavetapPropertyPage::IsPageDirty() { return dirty_ ? S_OK : S_FALSE; }

void WavetapPropertyPage::setDirty() {
    // The site hears only of the change from unmodified to dirty, not of further edits until Apply
    // succeeds. The flag is set before the call, so a site that asks IsPageDirty from inside it
    // gets S_OK.
    if (dirty_) return;
    dirty_ = true;
    if (site_) site_->OnStatusChange(PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE);
}

HResult WavetapPropertyPage::Apply() {
    if (!object_) return E_UNEXPECTED;
    CaptureParams empty;
    HResult hr = object_->SetAllParameters(&empty);
    // A refused set leaves the page dirty.
    if (failed(hr)) return hr;
    dirty_ = false;
    return S_OK;
}

// The page's help file names no file that ships, and this system has no viewer for that kind of help.
HResult WavetapPropertyPage::Help(const char*) { return E_NOTIMPL; }

HResult WavetapPropertyPage::TranslateAccelerator(const WindowMessage* message) {
    if (!message) return E_POINTER;
    if (!dialog_.exists) return S_FALSE;
    // Every control change of the dialog arrives as a command or a scroll notice.
    if (message->message == WM_COMMAND || message->message == WM_HSCROLL) {
        setDirty();
        return S_OK;
    }
    // Keys and mouse clicks go to the dialog, whose only control is a static text: nothing to do.
    return S_FALSE;
}

}  // namespace lyrovia::wavetap
