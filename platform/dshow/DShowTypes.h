#pragma once
// The value types of the filter-graph layer: result codes, class and type identifiers, media
// time, media types, graph events and the states of filters.
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <cstring>
#include <vector>

using HRESULT = std::int32_t;
using REFERENCE_TIME = std::int64_t;  // 100-ns units
constexpr REFERENCE_TIME kUnitsPerSecond = 10'000'000;
// Playing backwards, a source sends a picture every eighth of a second of the clock at most.
constexpr REFERENCE_TIME kBackStepClock = kUnitsPerSecond / 8;
using OAFilterState = long;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002u);
constexpr HRESULT E_POINTER = HRESULT(0x80004003u);
constexpr HRESULT E_ABORT = HRESULT(0x80004004u);
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
constexpr HRESULT E_PENDING = HRESULT(0x8000000Au);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000Eu);
constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154u);
constexpr HRESULT VFW_E_ALREADY_CONNECTED = HRESULT(0x80040204u);
constexpr HRESULT VFW_E_NOT_CONNECTED = HRESULT(0x80040209u);
constexpr HRESULT VFW_E_NOT_FOUND = HRESULT(0x80040216u);
constexpr HRESULT VFW_E_CANNOT_CONNECT = HRESULT(0x80040217u);
constexpr HRESULT VFW_E_CANNOT_RENDER = HRESULT(0x80040218u);
constexpr HRESULT VFW_E_WRONG_STATE = HRESULT(0x80040227u);
constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = HRESULT(0x8004022Au);
constexpr HRESULT VFW_E_UNKNOWN_FILE_TYPE = HRESULT(0x80040240u);
constexpr HRESULT VFW_E_TIMEOUT = HRESULT(0x8004025Eu);
constexpr HRESULT VFW_S_DUPLICATE_NAME = HRESULT(0x0004022Du);
constexpr HRESULT VFW_S_NO_MORE_ITEMS = HRESULT(0x00040103u);
constexpr HRESULT CLASS_E_NOAGGREGATION = HRESULT(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = HRESULT(0x80040111u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

constexpr long OATRUE = -1;
constexpr long OAFALSE = 0;

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0, Data3 = 0;
    std::uint8_t Data4[8] = {};
    bool operator==(const GUID& other) const { return std::memcmp(this, &other, sizeof(GUID)) == 0; }
};
using CLSID = GUID;
constexpr GUID GUID_NULL{};

// Media types and subtypes, time formats and the classes the graph builders ask for.
constexpr GUID MEDIATYPE_Stream{0xE436EB83, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr GUID MEDIATYPE_Audio{0x73647561, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr GUID MEDIATYPE_Video{0x73646976, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr GUID MEDIASUBTYPE_PCM{0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr GUID MEDIASUBTYPE_RGB32{0xE436EB7E, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr GUID MEDIASUBTYPE_Avi{0xE436EB88, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr GUID MEDIASUBTYPE_WAVE{0xE436EB8B, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr GUID MEDIASUBTYPE_MPEG1Audio{0xE436EB87, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
// The stream subtype of ASF sources: only the decoder library's input takes it.
constexpr GUID MEDIASUBTYPE_Asf{0x6B6D0801, 0x9ADA, 0x11D0, {0xA5, 0x20, 0x00, 0xA0, 0xD1, 0x01, 0x29, 0xC0}};
constexpr GUID TIME_FORMAT_MEDIA_TIME{0x7B785574, 0x8C82, 0x11CF, {0xBC, 0x0C, 0x00, 0xAA, 0x00, 0xAC, 0x74, 0xF6}};
constexpr GUID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID IID_IClassFactory{0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID IID_IBaseFilter{0x56A86895, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr GUID TIME_FORMAT_NONE = GUID_NULL;
constexpr GUID TIME_FORMAT_FRAME{0x7B785570, 0x8C82, 0x11CF, {0xBC, 0x0C, 0x00, 0xAA, 0x00, 0xAC, 0x74, 0xF6}};
// Format blocks of compressed types: a WAVEFORMATEX or a VIDEOINFOHEADER record.
constexpr GUID FORMAT_WaveFormatEx{0x05589F81, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
constexpr GUID FORMAT_VideoInfo{0x05589F80, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
constexpr CLSID CLSID_FilterGraph{0xE436EBB3, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr CLSID CLSID_MPEG2Splitter{0x3AE86B20, 0x7BE8, 0x11D1, {0xAB, 0xE6, 0x00, 0xA0, 0xC9, 0x05, 0xF3, 0x75}};

// A media type: its major type and subtype, and the format of decoded audio and video.
struct TMediaType {
    GUID MajorType;
    GUID SubType;
    int SampleRate = 0, Channels = 0, BitsPerSample = 0;  // audio
    int Width = 0, Height = 0;                            // video
    // Compressed types carry their format block as stored in the file.
    GUID FormatType{};
    std::vector<std::uint8_t> Format{};
};

inline bool SameMediaType(const TMediaType& a, const TMediaType& b)
{
    return a.MajorType == b.MajorType && a.SubType == b.SubType && a.FormatType == b.FormatType &&
           a.Format == b.Format && a.SampleRate == b.SampleRate && a.Channels == b.Channels &&
           a.BitsPerSample == b.BitsPerSample && a.Width == b.Width && a.Height == b.Height;
}

// The subtype of a compressed audio format tag or a video four-character code.
constexpr GUID MediaSubtypeOf(std::uint32_t tag)
{
    return GUID{tag, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

// Graph events.
constexpr long EC_COMPLETE = 0x01;
constexpr long EC_USERABORT = 0x02;
constexpr long EC_ERRORABORT = 0x03;

// Filter states.
enum FILTER_STATE : long { State_Stopped = 0, State_Paused = 1, State_Running = 2 };

enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };

// Seeking.
constexpr unsigned AM_SEEKING_NoPositioning = 0x0;
constexpr unsigned AM_SEEKING_AbsolutePositioning = 0x1;
constexpr unsigned AM_SEEKING_RelativePositioning = 0x2;
constexpr unsigned AM_SEEKING_IncrementalPositioning = 0x3;
constexpr unsigned AM_SEEKING_PositioningBitsMask = 0x3;
constexpr unsigned AM_SEEKING_SeekToKeyFrame = 0x4;
constexpr unsigned AM_SEEKING_CanSeekAbsolute = 0x1;
constexpr unsigned AM_SEEKING_CanSeekForwards = 0x2;
constexpr unsigned AM_SEEKING_CanSeekBackwards = 0x4;
constexpr unsigned AM_SEEKING_CanGetCurrentPos = 0x8;
constexpr unsigned AM_SEEKING_CanGetStopPos = 0x10;
constexpr unsigned AM_SEEKING_CanGetDuration = 0x100;
constexpr unsigned AM_SEEKING_CanPlayBackwards = 0x40;

constexpr long INFINITE_WAIT = -1;
