/*
 * One mutex is held while each callback runs, so writing and ending never overlap; a callback must
 * not re-enter this class, since the mutex is not recursive.
 */
#include "demo/writing_end.h"

bool WritingEnd::Write(const std::function<void()>& write) {
    std::lock_guard<std::mutex> hold(lock);
    if (ended) return false;
    write();
    if (!stopping) return true;
    waiting = true;
    reached.notify_all();
    return false;
}

bool WritingEnd::EndByGame(const std::function<void()>& finish) {
    std::lock_guard<std::mutex> hold(lock);
    if (ended) return false;
    ended = true;
    finish();
    // Spares a waiting stop the rest of its patience.
    reached.notify_all();
    return true;
}

bool WritingEnd::EndByStop(const std::function<bool()>& finishBetweenIterations,
                           const std::function<void()>& finishAsItStands, std::chrono::milliseconds patience) {
    std::unique_lock<std::mutex> hold(lock);
    if (ended) return false;
    stopping = true;
    if (!finishBetweenIterations()) {
        // Waiting releases the lock so Write or EndByGame can run; on timeout, the writing ends
        // even mid-iteration.
        reached.wait_for(hold, patience, [this] { return waiting || ended; });
        // The game ended by itself meanwhile, and finished what it wrote.
        if (ended) return false;
        finishAsItStands();
    }
    ended = true;
    return true;
}
