#pragma once
// The format blocks of compressed media types, in their stored little-endian layout: the
// WAVEFORMATEX record of audio and the VIDEOINFOHEADER record (with its BITMAPINFOHEADER) of
// video, each followed by the codec's own setup bytes.
#include "platform/dshow/DShowTypes.h"

struct TWaveFormat {
    std::uint16_t FormatTag = 0, Channels = 0;
    std::uint32_t SamplesPerSec = 0, AvgBytesPerSec = 0;
    std::uint16_t BlockAlign = 0, BitsPerSample = 0;
    std::vector<std::uint8_t> Extra;
};

struct TVideoInfo {
    std::int32_t Width = 0, Height = 0;
    std::uint32_t Compression = 0;  // four-character code
    std::uint16_t BitCount = 0;
    std::uint32_t BitRate = 0;
    std::int64_t AvgTimePerFrame = 0;
    std::vector<std::uint8_t> Extra;
};

std::vector<std::uint8_t> WriteWaveFormat(const TWaveFormat& format);
std::vector<std::uint8_t> WriteVideoInfo(const TVideoInfo& info);
// False when the block is shorter than its record or than the setup bytes it announces.
bool ReadWaveFormat(const std::vector<std::uint8_t>& block, TWaveFormat* format);
bool ReadVideoInfo(const std::vector<std::uint8_t>& block, TVideoInfo* info);
