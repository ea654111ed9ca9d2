#pragma once
// The reader's single-instance name held in a private folder of the test's, as a running reader
// holds it, so that the request of a second start reaches the reader under test.
#include "platform/shell/SingleInstance.h"
#include "reader/app/Libro.h"
#include "tests/fixtures/SecondStart.h"
#include "tests/fixtures/TestSupport.h"

#include <optional>

namespace readertest {

class THeldInstance {
public:
    // Before the main form is made: the form answers the requests heard under the name.
    bool Hold()
    {
        instance_.emplace(SingleInstanceName, folder_.Path());
        if (!instance_->Acquire())
            return false;
        SingleInstanceMutex = &*instance_;
        return true;
    }
    // Once the main form has gone.
    void Release()
    {
        SingleInstanceMutex = nullptr;
        instance_.reset();
    }
    TSingleInstance& Instance() { return *instance_; }
    // The request a second start sends.
    bool StartAgain() const
    {
        return kovtest::StartAgainUnder(SingleInstanceName, folder_.Path()) == TRestoreAnswer::Answered;
    }

private:
    kovtest::TempDir folder_;
    std::optional<TSingleInstance> instance_;
};

}  // namespace readertest
