#pragma once

class QThreadPool;

namespace zov {

// The workers that run the stores' file work. A store task may wait without
// limit for a lock that another process holds, so the stores keep a pool of
// their own instead of starving Qt's global one. Owned by the application
// object, whose destruction waits for the tasks still running. Call it from
// the UI thread only.
QThreadPool* storeThreadPool();

}  // namespace zov
