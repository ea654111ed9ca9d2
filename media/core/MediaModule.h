#pragma once
// The players, viewers and the internal URL protocol sit on FFmpeg, Qt Multimedia, Qt WebEngine
// and Qt PDF, which together make most of the libraries a start would load. The reader program
// therefore carries them in a module of its own, libLibroMedia.so beside it, loaded the first
// time a page or a command needs one of them; test programs link the same code in and find the
// table already filled. The program reaches the module only through this table and the element
// openers the module registers as it starts (media/core/MediaOpeners.h).
#include "media/core/MediaOpeners.h"
#include "platform/win32/WinTypes.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class TFlashToolHolder;
class TFormToolFlash;
class TWndToolButton;

struct TMediaEntries {
    // Once, when the table is first asked for: the module's page control classes and element
    // openers, the web content's process-wide state, the viewers' types and the internal protocol.
    void (*Start)();
    // A main form made after the media started (an earlier one closed the protocol) registers
    // it again for its own book.
    bool (*RegisterPlugProtocol)();
    // At the end, in this order: the protocol goes with the main form; the web content's worker
    // stops before the databases go; the decoders once every window that played has gone.
    void (*UnregisterPlugProtocol)();
    void (*EndWebContent)();
    void (*ReleaseDecoderLibraries)();
    // The reader's own, once its first page shows: the Flash emulator of a book that holds Flash
    // movies is readied in the web helper, so that the first movie plays as soon as the next.
    void (*ReadyFlashEmulator)();

    bool (*PlayMemorySound)(const QByteArray& wave);
    void (*StopMemorySound)();
    void (*ShowImageElementAt)(HWND owner, std::int32_t elementCode, int left, int top, int width, int height);
    // The small Flash form of an inline button, shown at the bounds given; the holder holds it
    // from before it shows until it goes.
    void (*OpenFlashTool)(HWND owner, std::int32_t elementCode, const QString& path, int options, const RECT& bounds,
                          TFlashToolHolder& holder);
    void (*CloseFlashTool)(TFormToolFlash* form);
    TWndToolButton* (*NewToolSound)();
};

// A program that links the module's code in instead of loading it gives the table itself.
void SetMediaEntries(const TMediaEntries* entries);

// Loads the module from the program's folder on the first call and starts it; throws the
// general error with the loader's reason when it cannot be loaded.
const TMediaEntries& Media();
// Whether the table has been asked for: what was never started needs no ending.
bool MediaStarted();
// Loads and starts the module now, saying why when it cannot.
void PreloadMedia();
// Loads the module when it has not loaded and opens the element with its type's opener; the
// general error when the module cannot load or registered no opener for the type.
void OpenMediaElement(TElementType type, const TElementOpening& opening);
// Makes the control classes the module registers reachable from the class registry: a class
// name the program does not know loads the module once.
void LoadMediaForUnknownClasses();
