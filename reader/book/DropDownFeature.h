#pragma once
// The drop-downs of the right-hand bar: the find, insert, zoom and sound tools, each made afresh
// by its button and shown under it by the book window, which closes it when it rebuilds its bars.
#include "reader/book/BookFeature.h"

class TDropDownFeature : public TBookFeature {
public:
    void Register(TBookHost& host) override;
};
