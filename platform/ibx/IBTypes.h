#pragma once
// Handles and blob ids of the client library, kept opaque so that callers never see its headers.
#include <cstdint>

using TIBHandle = unsigned int;  // attachment, transaction, statement and blob handles

// The id of a blob inside its database (two 32-bit words); all zero means none.
struct TIBBlobId {
    std::int32_t High = 0;
    std::uint32_t Low = 0;
    bool IsNull() const { return High == 0 && Low == 0; }
};

// A date and time as days since 1899-12-30 with the time of day as fraction.
using TDateTime = double;
