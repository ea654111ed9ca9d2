/*
 * Charges a page's inflated text and laid-out characters against fixed limits. It records each
 * holder's grant so that a new grant replaces the old one instead of adding to it, caches inflated
 * texts keyed by the stored bytes' address, and tracks the budget in force on each thread, which
 * TScope sets and restores.
 */
#include "objects/PageBudget.h"

#include <algorithm>

namespace {
thread_local TPageBudget* currentBudget = nullptr;
}

TPageBudget::TPageBudget() = default;

bool TPageBudget::TakeInflated(qint64 bytes)
{
    // The request is compared with the room left instead of being added first, so a huge request
    // cannot overflow. With 90 MiB used, a 10 MiB request is refused and nothing is charged.
    if (bytes < 0 || bytes > kInflatedBytes - inflated_)
        return false;
    inflated_ += bytes;
    return true;
}

qint64 TPageBudget::GrantLaidOut(const void* holder, qint64 wanted)
{
    laidOut_ -= holders_.take(holder);
    // take() yields 0 for a new holder. With 1,000,000 charged, 100,000 of them this holder's, and
    // 200,000 wanted, the room is 148,576 and that is granted; a grant of 0 leaves no entry.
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
    texts_.clear();
}

const TPageBudget::TKeptText* TPageBudget::KeptText(const QByteArray& stored, int codePage) const
{
    const auto found = texts_.constFind(stored.constData());
    // An address alone could match another array that reuses freed memory, so the code page and
    // the bytes are compared too.
    if (found == texts_.cend() || found->CodePage != codePage || found->Stored != stored)
        return nullptr;
    return &*found;
}

void TPageBudget::KeepText(TKeptText kept)
{
    if (!keepTexts_)
        return;
    // The key is read before the bytes move into the entry, which then keeps that data alive.
    const char* key = kept.Stored.constData();
    texts_.insert(key, std::move(kept));
}

void TPageBudget::KeepTexts(bool keep)
{
    keepTexts_ = keep;
    if (!keep)
        texts_.clear();
}

TPageBudget* TPageBudget::Current() { return currentBudget; }

TPageBudget::TScope::TScope(TPageBudget& budget) : previous_(currentBudget), pictures_(&budget.pictures_)
{
    currentBudget = &budget;
}

// Restores the budget that was in force before, so scopes must end in the reverse order of their
// creation.
TPageBudget::TScope::~TScope() { currentBudget = previous_; }
