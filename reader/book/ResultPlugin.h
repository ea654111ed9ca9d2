#pragma once
// The outside result plug-in: a library in the program's own "plugins" folder that gives the
// answers of the shown page as an answers text. It is loaded at most once per run; a library
// that is missing or lacks either export is not looked for again.
#include <QString>
#include <cstdint>

class TLstContent;

// The plug-in's exports: the answers text of a page (UTF-16, zero-terminated, or null) for the
// main form, the page's code and its alias; and the release of that text.
using TCreateResultProc = const char16_t* (*)(void* mainForm, std::int32_t pageCode, const char16_t* alias);
using TDeleteResultProc = void (*)(const char16_t* result);

// True when both exports are known; loads the library on the first call.
bool LoadResultPlugin();
// Unloads the library and forgets both exports, and that a load failed.
void FreeResultPlugin();
// Asks the plug-in for the shown page's answers and gives them to the view. An error while the
// view applies them is swallowed: the plug-in's text is outside input.
void ApplyResultPlugin(TLstContent& view, void* mainForm);
// The library's path without its platform suffix: "plugins/Pomerant" in the program folder.
QString ResultPluginPath();
