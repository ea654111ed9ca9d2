#pragma once
// The module's side of the media table (media/core/MediaModule.h).
struct TMediaEntries;

// What the module registers, once, in one list: the classes of its page controls and its element
// openers. The module's start does it first; a program that links the media code in instead of
// loading the module does it as its application starts (LinkedMedia.cpp).
void RegisterMediaModule();

// The module's table, looked up by this name as the program loads the module.
extern "C" const TMediaEntries* LibroMediaEntries();
