// Result codes of component calls. Negative values are failures; the values are the well-known ones,
// so a code seen in a trace or a test means what it means everywhere else.
#pragma once

#include <cstdint>

namespace lyrovia::com {

using HResult = std::int32_t;

constexpr bool succeeded(HResult hr) { return hr >= 0; }
constexpr bool failed(HResult hr) { return hr < 0; }

constexpr HResult S_OK = 0;
constexpr HResult S_FALSE = 1;
constexpr HResult E_NOTIMPL = HResult(0x80004001u);
constexpr HResult E_NOINTERFACE = HResult(0x80004002u);
constexpr HResult E_POINTER = HResult(0x80004003u);
constexpr HResult E_FAIL = HResult(0x80004005u);
constexpr HResult E_UNEXPECTED = HResult(0x8000FFFFu);
constexpr HResult E_OUTOFMEMORY = HResult(0x8007000Eu);
constexpr HResult E_INVALIDARG = HResult(0x80070057u);
constexpr HResult CLASS_E_NOAGGREGATION = HResult(0x80040110u);
constexpr HResult CLASS_E_CLASSNOTAVAILABLE = HResult(0x80040111u);
// No usable InprocServer32 entry for the class.
constexpr HResult REGDB_E_CLASSNOTREG = HResult(0x80040154u);
// The server library cannot be loaded or lacks its entry point.
constexpr HResult CO_E_DLLNOTFOUND = HResult(0x800401F8u);
constexpr HResult CO_E_ERRORINDLL = HResult(0x800401F9u);
// Writing the registration entries failed.
constexpr HResult SELFREG_E_CLASS = HResult(0x80040201u);

// Media objects.
constexpr HResult DMO_E_INVALIDSTREAMINDEX = HResult(0x80040201u);
constexpr HResult DMO_E_INVALIDTYPE = HResult(0x80040202u);
constexpr HResult DMO_E_TYPE_NOT_SET = HResult(0x80040203u);
constexpr HResult DMO_E_NOTACCEPTING = HResult(0x80040204u);
constexpr HResult DMO_E_TYPE_NOT_ACCEPTED = HResult(0x80040205u);
constexpr HResult DMO_E_NO_MORE_ITEMS = HResult(0x80040206u);

}  // namespace lyrovia::com
