#pragma once
// Marks of the reader's start-up stages for the start-up benchmark. When the environment
// variable LIBRO_STARTUP_TRACE names a file, the first mark of each stage appends a line
// "<stage> <nanoseconds of the monotonic clock>" to it; without it a mark does nothing.

// Stages in the order a start passes them.
inline constexpr const char* kStageMain = "main";            // the program's entry
inline constexpr const char* kStageQt = "qt";                // the application object exists
inline constexpr const char* kStageSettings = "settings";    // the configuration is read
inline constexpr const char* kStageResources = "resources";  // the shared drawing resources exist
inline constexpr const char* kStageDatabases = "databases";  // both databases are attached
inline constexpr const char* kStageWindow = "window";        // the book window is built
inline constexpr const char* kStagePage = "page";            // the first page is painted

void MarkStartupStage(const char* stage);
