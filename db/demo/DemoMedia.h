#pragma once
// The demo book's media page (page 330, "Sonido e imagen", alias "sonido"): an audio strip that plays a tone
// and a video element.
class TIBSQL;

void FillDemoMedia(TIBSQL& sql);
