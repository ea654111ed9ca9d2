#pragma once
// Inline buttons of the page's text: a Flash element plays in a small form and a picture shows
// in its window, both at the cursor; any other element opens as a click on its link would open it.
#include "reader/book/BookFeature.h"

class TInlineButtonsFeature : public TBookFeature {
public:
    void Register(TBookHost& host) override;

private:
    TBookHost* Host = nullptr;

    void Press(TWndCommand& command);
};
