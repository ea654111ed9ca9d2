#pragma once
// Building the graphs that play sound and video: the media extension table, the graph builders
// with the decoder filters they add, the opening of an audio element's stream and the media
// time conversions of the players.
#include "platform/dshow/DShowInterfaces.h"

#include <QIODevice>
#include <QString>
#include <memory>

enum class TMediaKind { Unknown, Mpeg, Asf, Avi, Wave, Mp3, FlashVideo };

// The kind of a file by the extension of its name (from the last ".", ASCII letters folded),
// and the subtype of its source stream.
TMediaKind FindMediaKind(const QString& name, GUID* subtype = nullptr);

extern const QString kUnknownFileTypeText;
extern const QString kCannotReadText;

// The graph manager is handed out also when a later step fails (the caller releases it); the
// error text is set only on failure. The stream must outlive the graph.
HRESULT BuildAudioGraph(const QString& name, QIODevice* stream, IFilterGraph** graph, QString* errorText);
HRESULT BuildVideoGraph(const QString& fileName, QString* errorText, IFilterGraph** graph);
HRESULT AddWMDecoderFilter(IFilterGraph* graph);
HRESULT AddMpegFilters(IFilterGraph* graph);
// Adds the filter under the name and releases the caller's reference in every case.
HRESULT AddFilterToGraph(IFilterGraph* graph, IBaseFilter* filter, const QString& name);
// The n-th pin of the filter with a reference, or none.
IPin* GetFilterOutputPin(IBaseFilter* filter, int n);
// Frees the decoder libraries at exit.
void ReleaseDecoderLibraries();

// The element's sound: with the from-file flag the file of that name in the data folder, else
// the element's content read whole into memory (a graph's threads then never touch the
// database). None when the file or the element is missing.
std::unique_ptr<QIODevice> OpenAudioStream(int elementCode, const QString& path, bool fromFile);

struct TMediaTimeParts {
    std::int64_t Hours = 0, Minutes = 0, Seconds = 0;
};
TMediaTimeParts SplitMediaTime(REFERENCE_TIME time);
REFERENCE_TIME MakeMediaTime(int hours, int minutes, int seconds);
