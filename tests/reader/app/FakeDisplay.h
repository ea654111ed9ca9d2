#pragma once
// A display for the tests: a current mode, a list of modes and the switches asked of it.
#include "reader/app/DisplayMode.h"

#include <memory>
#include <vector>

namespace readertest {

class FakeDisplay : public TDisplayService {
public:
    FakeDisplay(TDisplayMode current, std::vector<TDisplayMode> modes) : Mode(current), Modes(std::move(modes)) {}

    TDisplayMode Current() override { return Mode; }
    bool EnumMode(int index, TDisplayMode& mode) override
    {
        if (index < 0 || index >= int(Modes.size()))
            return false;
        mode = Modes[size_t(index)];
        return true;
    }
    bool ApplyMode(const TDisplayMode& mode) override
    {
        if (FailApply)
            return false;
        Applied.push_back(mode);
        Mode = mode;
        return true;
    }

    TDisplayMode Mode;
    std::vector<TDisplayMode> Modes;
    std::vector<TDisplayMode> Applied;
    bool FailApply = false;
};

// Puts a fake display in place for one test and the previous service back afterwards.
class ScopedFakeDisplay {
public:
    ScopedFakeDisplay(TDisplayMode current, std::vector<TDisplayMode> modes)
    {
        auto fake = std::make_unique<FakeDisplay>(current, std::move(modes));
        display_ = fake.get();
        previous_ = SetDisplayService(std::move(fake));
    }
    ~ScopedFakeDisplay() { SetDisplayService(std::move(previous_)); }
    FakeDisplay* operator->() const { return display_; }
    FakeDisplay& operator*() const { return *display_; }

private:
    FakeDisplay* display_;
    std::unique_ptr<TDisplayService> previous_;
};

}  // namespace readertest
