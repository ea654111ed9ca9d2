#pragma once
// The sounds of the shown page that play unseen: their hidden audio strips, owned by one list
// of the process. A strip that ends by itself leaves the list as it goes.
class TListObject;

TListObject& BackgroundAudioList();
// Stops and frees every unseen sound; the book window calls it when the page changes and when
// it goes.
void ClearBackgroundAudio();
