#pragma once
// A database this process may write is one process's at a time. The engine of the process shares
// database files with other processes (EngineRoot.h), which is safe without more for a database in
// read-only mode; for any other, processes whose engines keep their locks in different folders
// (other users, another session) would write the file unaware of each other. While the process has
// such a database open it holds a lock of its own on the file, which no other process takes.
#include <QString>
#include <ibase.h>
#include <sys/types.h>
#include <utility>

namespace ibx::detail {

using TFileKey = std::pair<dev_t, ino_t>;

// The process's hold on one database file, given back when it ends unless Keep passed it on.
class TWriterHold {
public:
    // Takes the hold on the file (or a share in the one the process has); Refused() when another
    // process holds the file. A file that cannot be opened is not held: the engine says why.
    explicit TWriterHold(const QString& file);
    ~TWriterHold();
    TWriterHold(const TWriterHold&) = delete;
    TWriterHold& operator=(const TWriterHold&) = delete;

    bool Refused() const { return refused_; }
    // The hold lasts as long as the attachment; it ends with ReleaseWriter.
    void Keep(isc_db_handle handle);
    // The hold stays with the process: an attach that outlived its wait may still finish.
    void Leave() { held_ = false; }

private:
    TFileKey key_{};
    bool held_ = false;
    bool refused_ = false;
};

// Ends the hold an attachment kept; nothing when it kept none.
void ReleaseWriter(isc_db_handle handle);

}  // namespace ibx::detail
