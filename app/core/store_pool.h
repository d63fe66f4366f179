#pragma once

#include <chrono>

class QThreadPool;

namespace zov {

// The workers that run the stores' file work. A store task may wait without
// limit for a lock that another process holds, so the stores keep a pool of
// their own instead of starving Qt's global one. Owned by the application
// object. Call it from the UI thread only.
//
// At exit the pool waits for its tasks for kStoreExitWait at most: a task
// blocked on another process's lock must not keep a closed window's process
// alive for ever. When tasks are still running then, the number of changes
// not stored is reported on standard error (nothing more: paths and records
// are personal data) and the process ends at once with exit code 0, the code
// of a normal exit, because the running tasks cannot be stopped safely.
QThreadPool* storeThreadPool();

inline constexpr std::chrono::milliseconds kStoreExitWait{3000};

// Counts the history appends and contact changes queued and not yet ended,
// for the report above. Any thread.
void storeWriteQueued();
void storeWriteEnded();
// How many are queued and not yet ended now.
int unfinishedStoreWrites();

}  // namespace zov
