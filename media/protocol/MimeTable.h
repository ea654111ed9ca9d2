#pragma once
// The content types the internal URL protocol serves, by file extension. Three groups split by
// empty rows: types shown by a viewer of their own (available only when that viewer exists),
// office documents (available only when a viewer for them exists), and types that are always
// served. Searched from the last row to the first, so an empty extension meets the last empty
// row, which is never available.
#include <QString>
#include <array>
#include <functional>

struct TMimeRow {
    QString Extension;  // with its leading dot
    QString MimeType;
    bool Available;
};

constexpr int kMimeRowCount = 36;
using TMimeTable = std::array<TMimeRow, kMimeRowCount>;

// The process-wide table; rows of the first two groups start unavailable.
TMimeTable& MimeTable();

// The index of the last row whose extension equals the given one ignoring case; -1 when none.
int FindMimeRow(const QString& extension);

// Whether a viewer for the type exists in this program.
using TMimeAvailability = std::function<bool(const QString& extension, const QString& mimeType)>;
// Replaces the test LoadMimeTable asks (the default asks the viewer register below); an empty
// test brings the default back.
void SetMimeAvailability(TMimeAvailability test);
// Viewers tell which types they show; the default availability test reads this register.
void RegisterMimeViewer(const QString& mimeType);
void UnregisterMimeViewer(const QString& mimeType);

// Sets the availability of the first two groups from the test; the third group is fixed.
void LoadMimeTable();
