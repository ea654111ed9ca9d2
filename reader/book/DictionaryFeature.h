#pragma once
// The dictionary: the entry window a chosen word opens (one at a time; every entry shows in it
// while it is open), the definition pop-up of a dictionary word in a page's text, and the links
// of a text to files and addresses.
#include "reader/book/BookFeature.h"
#include "reader/book/OneWindow.h"
#include "reader/tools/WndDiccionario.h"

class TDictionaryFeature : public TBookFeature {
public:
    void Register(TBookHost& host) override;
    // The open entry window; none while it is closed.
    TWndDiccion* EntryWindow() const { return Entry.Get(); }

private:
    TBookHost* Host = nullptr;
    TOneWindow<TWndDiccion> Entry;

    void ShowEntry(TWndCommand& command);
    void ShowWord(TWndCommand& command);
    static void OpenAddress(TWndCommand& command);
};
