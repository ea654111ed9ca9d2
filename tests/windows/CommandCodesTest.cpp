// Style packages and books store command codes as numbers: a renumbered code would send every
// stored button somewhere else.
#include "windows/CommandCodes.h"

#include <gtest/gtest.h>
#include <utility>

// Each enum value is compared with the number stored in packages and books. The numbers fall in
// groups (100s, 200s, 300s, 350s, 400s) with gaps such as 102, 114, 124 and 142; those gaps are
// simply not pinned by this table. A code left out of this list has no protection against
// renumbering, so a new code needs its own row here. A failure names the expected and actual
// numbers of the pair that moved.
TEST(CommandCodes, StoredNumbersNeverChange)
{
    // clang-format off
    const std::pair<int, int> codes[] = {
        {cmClose, 100},           {cmMinimize, 101},         {cmHome, 103},
        {cmMail, 104},            {cmSoundTool, 105},        {cmClock, 106},
        {cmFindTool, 107},        {cmInsertTool, 108},       {cmZoomTool, 109},
        {cmHelp, 110},            {cmGoToBlock, 111},        {cmDictionaryEntry, 112},
        {cmExam, 113},            {cmOpenElement, 115},      {cmDictionaryWord, 116},
        {cmGoToAlias, 117},       {cmElementByAlias, 118},   {cmNextPage, 119},
        {cmPreviousPage, 120},    {cmHistoryForward, 121},   {cmHistoryBack, 122},
        {cmBlockShown, 123},      {cmSubjectsIndex, 125},    {cmDictionaryIndex, 126},
        {cmAnimationsIndex, 127}, {cmExamsIndex, 128},       {cmScrollVert, 129},
        {cmScrollHorz, 130},      {cmReserved, 131},         {cmToolTip, 132},
        {cmToolImage, 133},       {cmInlineButton, 134},     {cmEditPostit, 135},
        {cmGoToPostit, 136},      {cmDeletePostit, 137},     {cmDeletePoint, 138},
        {cmIndexesToggle, 139},   {cmEvaluatePage, 140},     {cmRunScript, 141},
        {cmResultPlugin, 143},    {cmSelectStyle, 144},      {cmOpenAddress, 145},
        {cmNextTopic, 200},       {cmPreviousTopic, 201},    {cmOpenTopicBar, 202},
        {cmCloseTopicBar, 203},   {cmLastPageRead, 300},     {cmFindText, 301},
        {cmFindPostit, 302},      {cmFindReadingPoint, 303}, {cmGoToPageNumber, 304},
        {cmPlacePostit, 350},     {cmPlaceReadingPoint, 351}, {cmPrint, 352},
        {cmMagnifier, 400},       {cmBarsToggle, 401},       {cmZoomStep, 402},
        {cmZoomIn, 403},          {cmZoomOut, 404},          {cmBarsOn, 405},
        {cmStretchMode, 406},
    };
    // clang-format on
    for (const auto& [code, stored] : codes)
        EXPECT_EQ(code, stored);
}
