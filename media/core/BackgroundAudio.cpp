/*
 * Keeps the process's one list, made on first use, and empties it.
 */
#include "media/core/BackgroundAudio.h"

#include "objects/ListObject.h"

TListObject& BackgroundAudioList()
{
    static TListObject list(32);
    return list;
}

void ClearBackgroundAudio() { BackgroundAudioList().Clear(true); }
