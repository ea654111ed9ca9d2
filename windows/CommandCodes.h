#pragma once
// The command codes windows and controls send one another in a TWndCommand record, most of them
// to the book window. Style packages store these numbers as their buttons' actions
// (TStyleButton::Action) and books store them in their buttons' properties, so a value never
// changes: a code is added with a new number, never renumbered. Each code has one name here; a
// few senders know a code by a name of their own, declared below as an alias of it.

enum TBookCommand : int {
    cmClose = 100,
    cmMinimize = 101,
    cmHome = 103,
    cmMail = 104,
    cmSoundTool = 105,
    cmClock = 106,
    cmFindTool = 107,
    cmInsertTool = 108,
    cmZoomTool = 109,
    cmHelp = 110,
    cmGoToBlock = 111,
    cmDictionaryEntry = 112,
    cmExam = 113,
    cmSelectQuestion = 114,
    cmOpenElement = 115,
    cmDictionaryWord = 116,
    cmGoToAlias = 117,
    cmElementByAlias = 118,
    cmNextPage = 119,
    cmPreviousPage = 120,
    cmHistoryForward = 121,
    cmHistoryBack = 122,
    cmBlockShown = 123,
    cmSubjectsIndex = 125,
    cmDictionaryIndex = 126,
    cmAnimationsIndex = 127,
    cmExamsIndex = 128,
    cmScrollVert = 129,
    cmScrollHorz = 130,
    cmReserved = 131,  // no use: the book window accepts it and does nothing
    cmToolTip = 132,
    cmToolImage = 133,
    cmInlineButton = 134,
    cmEditPostit = 135,
    cmGoToPostit = 136,
    cmDeletePostit = 137,
    cmDeletePoint = 138,
    cmIndexesToggle = 139,
    cmEvaluatePage = 140,
    cmRunScript = 141,
    cmResultPlugin = 143,
    cmSelectStyle = 144,
    cmOpenAddress = 145,
    cmNextTopic = 200,
    cmPreviousTopic = 201,
    cmOpenTopicBar = 202,
    cmCloseTopicBar = 203,
    cmLastPageRead = 300,
    cmFindText = 301,  // the find tool's text search, which the reader does not offer
    cmFindPostit = 302,
    cmFindReadingPoint = 303,
    cmGoToPageNumber = 304,
    cmPlacePostit = 350,
    cmPlaceReadingPoint = 351,
    cmPrint = 352,
    cmMagnifier = 400,
    cmBarsToggle = 401,
    cmZoomStep = 402,
    cmZoomIn = 403,
    cmZoomOut = 404,
    cmBarsOn = 405,
    cmStretchMode = 406,
    cmSettingsForm = 407,
};

// A link in a text asks to go to its block.
constexpr TBookCommand cmLinkBlock = cmGoToBlock;
// A link to a file or an address in a text.
constexpr TBookCommand cmLinkUrl = cmOpenAddress;
// A page script's ShowElement names the element by its alias.
constexpr TBookCommand cmShowElement = cmElementByAlias;
// The insert tool's buttons arm the page for the next click.
constexpr TBookCommand cmInsertPostit = cmPlacePostit;
constexpr TBookCommand cmInsertPoint = cmPlaceReadingPoint;

static_assert(cmLinkBlock == 111);
static_assert(cmLinkUrl == 145);
static_assert(cmShowElement == 118);
static_assert(cmInsertPostit == 350);
static_assert(cmInsertPoint == 351);
