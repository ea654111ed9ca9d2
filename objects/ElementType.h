#pragma once
// The element types of a book: the value of elemento.tipo_elem. The reader, the page controls,
// media and equations all speak of them, so they live with the object model rather than with
// the control factory.
#include <QString>

// Scripts see the names 0 to 23 as constants.
using TElementType = int;
// clang-format off
enum : TElementType {
    etFile = 0, etImage = 1, etMovie = 2, etFlash = 3, etText = 4, etMetafile = 5, etWebfile = 6,
    etLink = 7, etPanel = 8, etShape = 9, etButton = 10, etLabel = 11, etEdit = 12, etCheckBox = 13,
    etComboBox = 14, etListBox = 15, etScrollBar = 16, etTrackBar = 17, etBlockA = 18, etBlockB = 19,
    etQuestion = 20, etAudio = 21, etEquation = 22, etTable = 23,
    etReference = 24, etFunc3D = 25, etFunc2D = 26, etGraph = 27, etWordSearch = 28, etCrossWord = 29,
    etPuzzleA = 30, etPuzzleB = 31, etTooltip = 32, etScript = 33, etQuestFlash = 34, etMemo = 35,
    etGeoPlane = 36,
};
// clang-format on
constexpr TElementType kLastElementType = etGeoPlane;
constexpr TElementType kLastScriptElementType = etTable;

// The script constant name of an element type 0 to 23 ("etImage"); empty otherwise.
QString ElementTypeScriptName(TElementType type);
