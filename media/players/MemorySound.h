#pragma once
// A short sound played from memory without waiting for it (the click of page turns). While one
// is still playing a new one is not started.
#include <QByteArray>

// False when the sound cannot be played or another one still plays.
bool PlayMemorySound(const QByteArray& wave);
// Stops and frees the sound that plays; run before the program ends.
void StopMemorySound();
