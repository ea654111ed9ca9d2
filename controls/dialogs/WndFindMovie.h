#pragma once
// The media finder: a modal dialog listing the book's movies by name, narrowed by a find box,
// from which the movie window takes another movie to play. After an accept the chosen element's
// code, listed name and path are there to read.
#include "windows/WndDialog.h"

#include <QStringList>
#include <cstdint>
#include <vector>

class TCtrlButton;
class TCtrlEdit;
class TCtrlLabel;
class TCtrlListBox;
class TStyleInputDialog;

// Commands of the finder's buttons.
constexpr int kFindMovieCancel = 100;
constexpr int kFindMovieAccept = 101;

// Letters A to Z lowered and the lower-case acute vowels without their accent; every other
// character (capital accented vowels too) unchanged.
QString FoldSearchText(const QString& text);

class TWndFindMovie : public TWndDialog {
public:
    // A listable movie: its shown name and its code.
    struct TEntry {
        QString Name;
        std::int32_t Code = 0;
    };

    TWndFindMovie();

    TCtrlListBox* ElementList = nullptr;  // these seven in the dialog's controls
    TCtrlLabel* CaptionLabel = nullptr;
    TCtrlLabel* FindLabel = nullptr;
    TCtrlButton* AcceptButton = nullptr;
    TCtrlButton* CloseButton = nullptr;
    TCtrlButton* CancelButton = nullptr;
    TCtrlEdit* FindEdit = nullptr;
    std::vector<TEntry> Elements;  // every listable movie, in the database's order
    std::vector<TEntry> Listed;    // the entries the list box shows
    QString ElementPath;
    QString ElementName;
    std::int32_t ElementCode = 0;
    bool HasResult = false;

    QString GetTypeName() const override;
    void KeyDown(UINT& key) override;
    void HandleCreated() override;
    void DblClick(int x, int y) override;
    void HandleCommand(TWndCommand& command) override;

    void ApplyStyle(const TStyleInputDialog& style);
    // The movies whose options have bit 0 set.
    static void LoadElements(std::vector<TEntry>& list);
    void SelectElement(int index);
    void AcceptOnDoubleClick();
    void UpdateAccept();
    void ApplyFilter();

protected:
    // Enter picks the selected movie when one can be picked; Escape closes with none.
    bool Accept() override;
    bool Cancel() override;
};
