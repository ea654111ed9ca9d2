/*
 * Builds the graphs the players play. The file's extension picks a media kind and stream subtype
 * from a table, and an unknown kind fails with a text. MPEG and ASF kinds get decoder filters
 * before the graph renders, taken from libraries beside the program when they load and, for MPEG,
 * from registered classes otherwise. Audio graphs read a program stream through a file reader
 * filter and render each of its output pins, while video graphs render the file by name. Helpers
 * open an element's audio as a stream and convert between 100 ns media times and hours, minutes
 * and seconds.
 */
#include "media/players/MediaGraph.h"

#include "media/protocol/FileReader.h"
#include "objects/BaseDatos.h"
#include "objects/BookRows.h"
#include "objects/FileUtils.h"
#include "platform/dshow/DShowGraph.h"
#include "platform/win32/WinLibrary.h"

#include <QBuffer>

const QString kUnknownFileTypeText = QStringLiteral("Tipo de archivo desconocido.");
const QString kCannotReadText = QStringLiteral(
    "No se puede crear el filtro de lectura. Las razones pueden ser:\r\nEl archivo no existe, usted no tiene "
    "permiso para acceder al archivo o no hay instalado en el sistema el descodificador adecuado para este tipo de "
    "archivo.");

namespace {

struct TMediaExtension {
    const char* Extension;
    TMediaKind Kind;
    GUID SubType;
};

// Rows are matched against the lower-cased extension, dot included; GUID_NULL leaves the stream
// subtype open.
constexpr TMediaExtension kExtensions[] = {
    {".mpg", TMediaKind::Mpeg, GUID_NULL},
    {".mpeg", TMediaKind::Mpeg, GUID_NULL},
    {".m2v", TMediaKind::Mpeg, GUID_NULL},
    {".m1v", TMediaKind::Mpeg, GUID_NULL},
    {".wmv", TMediaKind::Asf, MEDIASUBTYPE_Asf},
    {".wma", TMediaKind::Asf, MEDIASUBTYPE_Asf},
    {".asf", TMediaKind::Asf, MEDIASUBTYPE_Asf},
    {".avi", TMediaKind::Avi, MEDIASUBTYPE_Avi},
    {".wav", TMediaKind::Wave, MEDIASUBTYPE_WAVE},
    {".mp3", TMediaKind::Mp3, MEDIASUBTYPE_MPEG1Audio},
    // The videos Flash movies play, which the video player shows in their place.
    {".flv", TMediaKind::FlashVideo, GUID_NULL},
};

constexpr CLSID CLSID_MpegVideoDecoder{0xCC3D2005, 0x9A4A, 0x409D, {0xAA, 0x9E, 0xC9, 0xBF, 0xF2, 0x75, 0x55, 0x88}};
constexpr CLSID CLSID_MpegAudioDecoder{0x8F2C5B90, 0xA813, 0x409D, {0xBF, 0xF7, 0xB6, 0x99, 0x33, 0x4E, 0x5B, 0xD9}};

using TCreateFilter = IBaseFilter* (*)();

// A decoder library beside the program, loaded by its absolute path on first use only: a
// library that failed to load is not tried again.
struct TDecoderLibrary {
    const char* FileName;
    bool Tried = false;
    HMODULE Handle = nullptr;

    void Load()
    {
        if (Tried)
            return;
        // The library is marked as tried before it loads, so a load that failed is not attempted
        // again.
        Tried = true;
        Handle = LoadLibrary(JoinPath(ProgramFolder(), QString::fromLatin1(FileName)));
    }
    TCreateFilter Bind(const char* name) const { return reinterpret_cast<TCreateFilter>(GetProcAddress(Handle, name)); }
    void Free()
    {
        // Tried stays set, so after freeing, the Add functions load nothing more from this
        // library.
        FreeLibrary(Handle);
        Handle = nullptr;
    }
};

TDecoderLibrary decoderLibrary{"libBrumolt.so"};
TCreateFilter createDecoder = nullptr;
TDecoderLibrary mpegLibrary{"libOstrevan.so"};
TCreateFilter createVideoDecoder = nullptr;
TCreateFilter createAudioDecoder = nullptr;

QString LowerExtension(const QString& name)
{
    // Everything from the last dot on; a name without a dot gives an empty extension, which
    // matches no row.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    QString ext = name.mid(dot);
    // Only ASCII capitals are lowered: ".MP3" becomes ".mp3".
    for (QChar& c : ext)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return ext;
}

HRESULT CreateGraph(IFilterGraph** graph, TComPtr<IGraphBuilder>* builder)
{
    HRESULT hr = CreateFilterGraph(graph);
    if (SUCCEEDED(hr))
        hr = (*graph)->QueryInterface(builder->Out());
    return hr;
}

TComPtr<IBaseFilter> CreateByClass(const CLSID& clsid)
{
    TComPtr<IBaseFilter> filter;
    // A class that cannot be made leaves the pointer empty, and AddFilterToGraph then refuses it.
    CoCreateFilter(clsid, filter.Out());
    return filter;
}

}  // namespace

TMediaKind FindMediaKind(const QString& name, GUID* subtype)
{
    const QString ext = LowerExtension(name);
    for (const TMediaExtension& row : kExtensions)
        if (ext == QLatin1String(row.Extension)) {
            if (subtype)
                *subtype = row.SubType;
            return row.Kind;
        }
    return TMediaKind::Unknown;
}

HRESULT BuildAudioGraph(const QString& name, QIODevice* stream, IFilterGraph** graph, QString* errorText)
{
    errorText->clear();
    // The reader offers a byte stream; the subtype from the table (GUID_NULL for MPEG) says what
    // it holds.
    TMediaType type{MEDIATYPE_Stream, GUID_NULL};
    const TMediaKind kind = FindMediaKind(name, &type.SubType);
    HRESULT hr = E_FAIL;
    if (kind == TMediaKind::Unknown) {
        *errorText = kUnknownFileTypeText;
    } else {
        TComPtr<IGraphBuilder> builder;
        hr = CreateGraph(graph, &builder);
        if (SUCCEEDED(hr)) {
            auto* reader = new CFileReader(std::make_unique<CFileStream>(stream), type);
            reader->AddRef();  // one for AddFilterToGraph to release, one to read the pins through
            hr = AddFilterToGraph(*graph, reader, QStringLiteral("Async. file reader"));
            if (SUCCEEDED(hr)) {
                if (kind == TMediaKind::Mpeg)
                    AddMpegFilters(*graph);
                else if (kind == TMediaKind::Asf)
                    AddWMDecoderFilter(*graph);
                // The reader's output pins are rendered in order until one fails or none are left.
                for (int n = 0; SUCCEEDED(hr); ++n) {
                    IPin* pin = GetFilterOutputPin(reader, n);
                    if (!pin)
                        break;
                    hr = builder->Render(pin);
                    // GetFilterOutputPin added a reference, which is released here.
                    pin->Release();
                }
            }
            // Drops the reference kept for reading the pins; if the graph took the reader, the
            // graph keeps it alive.
            reader->Release();
        }
    }
    // Any failure without a text of its own gets the general cannot-read text.
    if (FAILED(hr) && errorText->isEmpty())
        *errorText = kCannotReadText;
    return hr;
}

HRESULT BuildVideoGraph(const QString& fileName, QString* errorText, IFilterGraph** graph)
{
    errorText->clear();
    const TMediaKind kind = FindMediaKind(fileName);
    HRESULT hr = E_FAIL;
    if (kind == TMediaKind::Unknown) {
        *errorText = kUnknownFileTypeText;
    } else {
        TComPtr<IGraphBuilder> builder;
        hr = CreateGraph(graph, &builder);
        if (SUCCEEDED(hr)) {
            if (kind == TMediaKind::Mpeg)
                AddMpegFilters(*graph);
            else if (kind == TMediaKind::Asf)
                AddWMDecoderFilter(*graph);
            // Video graphs render the file by name, not through a program stream.
            hr = builder->RenderFile(fileName, QString());
        }
    }
    if (FAILED(hr) && errorText->isEmpty())
        *errorText = kCannotReadText;
    return hr;
}

HRESULT AddWMDecoderFilter(IFilterGraph* graph)
{
    if (!decoderLibrary.Tried) {
        decoderLibrary.Load();
        createDecoder = decoderLibrary.Bind("ZelkCreateDecoder");
    }
    IBaseFilter* filter = createDecoder ? createDecoder() : nullptr;
    // Without a decoder from the library nothing is added and S_OK is returned.
    if (!filter)
        return S_OK;
    return AddFilterToGraph(graph, filter, QStringLiteral("WM_Decode_Filter"));
}

HRESULT AddMpegFilters(IFilterGraph* graph)
{
    if (!mpegLibrary.Tried) {
        mpegLibrary.Load();
        createVideoDecoder = mpegLibrary.Bind("CreateVideoDecoder");
        createAudioDecoder = mpegLibrary.Bind("CreateAudioDecoder");
    }
    IBaseFilter* audio = createAudioDecoder ? createAudioDecoder() : nullptr;
    IBaseFilter* video = createVideoDecoder ? createVideoDecoder() : nullptr;
    // A library decoder comes first; the registered class is the fallback for each of the two.
    if (!video)
        video = CreateByClass(CLSID_MpegVideoDecoder).Detach();
    if (!audio)
        audio = CreateByClass(CLSID_MpegAudioDecoder).Detach();
    // The results are not checked: S_OK is returned whatever was added.
    AddFilterToGraph(graph, video, QStringLiteral("MPEG-1/2 Video decoder"));
    AddFilterToGraph(graph, audio, QStringLiteral("MPEG-1/2 Audio decoder"));
    AddFilterToGraph(graph, CreateByClass(CLSID_MPEG2Splitter).Detach(), QStringLiteral("MPEG-2 Splitter"));
    return S_OK;
}

HRESULT AddFilterToGraph(IFilterGraph* graph, IBaseFilter* filter, const QString& name)
{
    if (!filter)
        return E_FAIL;
    // The caller's reference to the filter is released whether or not the graph added it.
    const HRESULT hr = graph ? graph->AddFilter(filter, name) : E_POINTER;
    filter->Release();
    return hr;
}

IPin* GetFilterOutputPin(IBaseFilter* filter, int n)
{
    IPin* pin = filter ? filter->GetPin(n) : nullptr;
    // The returned pin carries a reference of its own, which the caller must release.
    if (pin)
        pin->AddRef();
    return pin;
}

void ReleaseDecoderLibraries()
{
    // The entry points are cleared before the libraries are freed, so no later call goes into
    // unloaded code.
    createVideoDecoder = createAudioDecoder = createDecoder = nullptr;
    mpegLibrary.Free();
    decoderLibrary.Free();
}

std::unique_ptr<QIODevice> OpenAudioStream(int elementCode, const QString& path, bool fromFile)
{
    // From a file the data file path is opened directly. Otherwise the element's content is read
    // into a read-only buffer, and null comes back when there is none.
    if (fromFile)
        return OpenContentFile(GetDataFilePath(path));
    std::optional<QByteArray> content = ReadElementContent(elementCode);
    if (!content)
        return nullptr;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(*content);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

TMediaTimeParts SplitMediaTime(REFERENCE_TIME time)
{
    // 100 ns units become milliseconds, which are then split: 45,300,000,000 units is 4,530,000
    // ms, which is 1 h 15 min 30 s.
    const std::int64_t ms = time / 10'000;
    TMediaTimeParts parts;
    parts.Hours = ms / 3'600'000;
    parts.Minutes = (ms - parts.Hours * 3'600'000) / 60'000;
    parts.Seconds = (ms - parts.Hours * 3'600'000 - parts.Minutes * 60'000) / 1'000;
    return parts;
}

REFERENCE_TIME MakeMediaTime(int hours, int minutes, int seconds)
{
    // The seconds are summed in unsigned arithmetic, cut to 32 bits and scaled to 100 ns units: 0
    // h 2 min 5 s is 125 s, which gives 1,250,000,000.
    const std::int32_t total =
        std::int32_t(std::uint32_t(hours) * 3600u + std::uint32_t(minutes) * 60u + std::uint32_t(seconds));
    return REFERENCE_TIME(total) * 10'000'000;
}
