#pragma once
// The demo book's media page (page 330, "Sonido e imagen", alias "sonido"): an audio strip that plays a tone
// and a movie with two time points.
#include <QByteArray>

class TIBSQL;

// The movie element's clip, "paisaje.avi" in the data folder: two seconds of 80 × 60 video at 10
// frames a second, a sky turning from morning blue to evening orange over a green field.
QByteArray DemoLandscapeVideo();

void FillDemoMedia(TIBSQL& sql);
