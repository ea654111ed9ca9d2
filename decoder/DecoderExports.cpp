/*
 * Exports the library's entry points for two kinds of callers. ZelkCreateDecoder builds a
 * CWMDecoderFilter directly, and the COM entry points hand out a TClassFactory for the one class
 * listed in kTemplates. DllCanUnloadNow answers from the live-object and lock counters of
 * TLibraryObject, which every factory adds to. DllRegisterServer writes the class key and the
 * filter-category key into the text registry through ReplaceRegistryKeys, using the library's own
 * file path, and DllUnregisterServer removes those same two roots.
 */
#include "decoder/DecoderExports.h"

#include "decoder/FilterRegistry.h"
#include "decoder/WMDecoderFilter.h"

#include <QFileInfo>
#include <dlfcn.h>
#include <new>

namespace {

using TCreator = CWMDecoderFilter* (*)(IUnknown*, HRESULT*);

// The library's one class.
struct TFactoryTemplate {
    QString Name;
    CLSID Clsid;
    TCreator Create;
};
// DllGetClassObject searches this static array by CLSID, and each factory keeps a reference to its
// entry, which stays valid for as long as the library is loaded.
const TFactoryTemplate kTemplates[] = {
    {kDecoderFilterName, CLSID_WMDecoderFilter, &CWMDecoderFilter::CreateInstance},
};

// Deriving from TLibraryObject counts the factory in Live(), so DllCanUnloadNow answers S_FALSE
// until the factory is destroyed.
class TClassFactory : public IClassFactory, private TLibraryObject {
public:
    explicit TClassFactory(const TFactoryTemplate& entry) : entry_(entry) {}
    HRESULT CreateInstance(IUnknown* outer, const GUID& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        HRESULT hr = S_OK;
        // The creator can fail in two ways: it returns null with a failed hr, such as
        // CLASS_E_NOAGGREGATION, or it returns null with S_OK, which is reported as E_OUTOFMEMORY.
        CWMDecoderFilter* filter = entry_.Create(outer, &hr);
        if (!filter)
            return FAILED(hr) ? hr : E_OUTOFMEMORY;
        // held owns the creation reference, so every return below drops it, E_NOINTERFACE
        // included; the caller's pointer is taken separately through Share and Detach.
        auto held = TComPtr<CWMDecoderFilter>::Attach(filter);
        if (FAILED(hr))
            return hr;
        // Only IBaseFilter and IUnknown are handed out, and IUnknown is reached through the
        // IBaseFilter pointer.
        if (iid == IID_IBaseFilter)
            *object = TComPtr<IBaseFilter>::Share(filter).Detach();
        else if (iid == IID_IUnknown)
            *object = static_cast<IUnknown*>(TComPtr<IBaseFilter>::Share(filter).Detach());
        else
            return E_NOINTERFACE;
        return S_OK;
    }
    HRESULT LockServer(bool lock) override
    {
        // Locks() is the shared count that DllCanUnloadNow reads; it is separate from the
        // per-object Live() count.
        lock ? ++Locks() : --Locks();
        return S_OK;
    }

private:
    const TFactoryTemplate& entry_;
};

// Asks dladdr which file holds one of this library's own exports. An empty result makes
// DllRegisterServer fail with E_FAIL.
QString LibraryPath()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&ZelkCreateDecoder), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

QString ClassKey() { return QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\") + GuidText(CLSID_WMDecoderFilter); }

// This is the filter's entry under the Instance key of the legacy filter category, next to the
// class key that ClassKey builds.
QString FilterKey()
{
    return QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\") + GuidText(CLSID_LegacyAmFilterCategory) +
           QStringLiteral("\\Instance\\") + GuidText(CLSID_WMDecoderFilter);
}

// A registered pin: name, rendered, output, zero allowed, many allowed, connects to filter,
// connects to pin, then the major type and subtype it takes.
QString PinText(const char* name, bool output, const GUID& major, const GUID& sub)
{
    // For "Input" the result is "Input;0;0;0;0;" followed by GuidText(GUID_NULL), then ";;", then
    // the major type and the subtype joined by ';'; the empty field is the connects-to-pin field.
    return QStringLiteral("%1;0;%2;0;0;%3;;%4;%5")
        .arg(QLatin1String(name), output ? QStringLiteral("1") : QStringLiteral("0"), GuidText(GUID_NULL),
             GuidText(major), GuidText(sub));
}

}  // namespace

IBaseFilter* ZelkCreateDecoder()
{
    IBaseFilter* result = nullptr;
    HRESULT hr = S_OK;
    // QueryInterface adds the caller's reference and Release drops the creation reference, so the
    // caller holds one reference; a failed creation or query returns null.
    if (CWMDecoderFilter* filter = CWMDecoderFilter::CreateInstance(nullptr, &hr)) {
        filter->QueryInterface(&result);
        filter->Release();
    }
    return result;
}

HRESULT DllGetClassObject(const CLSID& clsid, const GUID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // The interface is checked before the CLSID, so an unsupported interface gives E_NOINTERFACE
    // even for an unknown class.
    if (!(iid == IID_IUnknown) && !(iid == IID_IClassFactory))
        return E_NOINTERFACE;
    for (const TFactoryTemplate& entry : kTemplates) {
        if (!(entry.Clsid == clsid))
            continue;
        // Each call makes a new factory and passes it to the caller as IClassFactory.
        auto* factory = new (std::nothrow) TClassFactory(entry);
        if (!factory)
            return E_OUTOFMEMORY;
        *object = static_cast<IClassFactory*>(factory);
        return S_OK;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT DllCanUnloadNow() { return TLibraryObject::Locks() > 0 || TLibraryObject::Live() > 0 ? S_FALSE : S_OK; }

HRESULT DllRegisterServer()
{
    const QString path = LibraryPath();
    if (path.isEmpty())
        return E_FAIL;
    // Writes three keys: the class name, InprocServer32 with the path and the "Both" threading
    // model, and the filter entry. The merit is written as eight hex digits, so 0x00600000 becomes
    // "0x00600000", and there are three pin descriptions.
    const std::vector<TRegistryKey> keys = {
        {ClassKey(), {{QStringLiteral("@"), kDecoderFilterName}}},
        {ClassKey() + QStringLiteral("\\InprocServer32"),
         {{QStringLiteral("@"), path}, {QStringLiteral("ThreadingModel"), QStringLiteral("Both")}}},
        {FilterKey(),
         {{QStringLiteral("FriendlyName"), kDecoderFilterName},
          {QStringLiteral("CLSID"), GuidText(CLSID_WMDecoderFilter)},
          {QStringLiteral("Merit"), QStringLiteral("0x%1").arg(kDecoderFilterMerit, 8, 16, QLatin1Char('0'))},
          {QStringLiteral("Pins"), QStringLiteral("3")},
          {QStringLiteral("Pin1"), PinText("Input", false, MEDIATYPE_Stream, MEDIASUBTYPE_Asf)},
          {QStringLiteral("Pin2"), PinText("Video Output", true, MEDIATYPE_Video, GUID_NULL)},
          {QStringLiteral("Pin3"), PinText("Audio Output", true, MEDIATYPE_Audio, GUID_NULL)}}},
    };
    // Both roots are replaced as a whole, so registering again drops any stale values under them
    // instead of merging with them.
    return ReplaceRegistryKeys({ClassKey(), FilterKey()}, keys);
}

// Passing no keys removes both roots and everything beneath them.
HRESULT DllUnregisterServer() { return ReplaceRegistryKeys({ClassKey(), FilterKey()}, {}); }
