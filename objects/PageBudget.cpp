#include "objects/PageBudget.h"

#include <algorithm>

namespace {
thread_local TPageBudget* currentBudget = nullptr;
}

TPageBudget::TPageBudget() = default;

bool TPageBudget::TakeInflated(qint64 bytes)
{
    if (bytes < 0 || bytes > kInflatedBytes - inflated_)
        return false;
    inflated_ += bytes;
    return true;
}

qint64 TPageBudget::GrantLaidOut(const void* holder, qint64 wanted)
{
    laidOut_ -= holders_.take(holder);
    const qint64 granted = std::clamp<qint64>(wanted, 0, kLaidOutChars - laidOut_);
    laidOut_ += granted;
    if (granted > 0)
        holders_.insert(holder, granted);
    return granted;
}

void TPageBudget::Clear()
{
    inflated_ = 0;
    laidOut_ = 0;
    holders_.clear();
    pictures_.Clear();
}

TPageBudget* TPageBudget::Current() { return currentBudget; }

TPageBudget::TScope::TScope(TPageBudget& budget) : previous_(currentBudget), pictures_(&budget.pictures_)
{
    currentBudget = &budget;
}

TPageBudget::TScope::~TScope() { currentBudget = previous_; }
