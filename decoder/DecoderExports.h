#pragma once
// The library's entry points: the creation export the reader binds by name, and the four
// entry points of an in-process COM server.
#include "platform/dshow/DShowInterfaces.h"

#define BRUMOLT_EXPORT extern "C" __attribute__((visibility("default")))

BRUMOLT_EXPORT IBaseFilter* ZelkCreateDecoder();
BRUMOLT_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const GUID& iid, void** object);
BRUMOLT_EXPORT HRESULT DllCanUnloadNow();
BRUMOLT_EXPORT HRESULT DllRegisterServer();
BRUMOLT_EXPORT HRESULT DllUnregisterServer();

// The filter's name and merit as the registration gives them.
inline const QString kDecoderFilterName = QStringLiteral("WMV/WMA Decoder");
constexpr unsigned kDecoderFilterMerit = 0x00600000;
// The category of DirectShow filters under which the filter is listed.
constexpr CLSID CLSID_LegacyAmFilterCategory{
    0x083863F1, 0x70DE, 0x11D0, {0xBD, 0x40, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86}};
