#include "ThreadPriority.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// Low enough that the window wins a contended core most of the time, high
// enough that the background work still goes on while it is busy.
constexpr int BackgroundNice = 10;

} // namespace

bool YieldToForeground()
{
#ifdef Q_OS_LINUX
    const id_t Thread = id_t(gettid());
    errno = 0;
    const int Now = getpriority(PRIO_PROCESS, Thread);
    if (errno != 0)
        return false;
    return Now >= BackgroundNice || setpriority(PRIO_PROCESS, Thread, BackgroundNice) == 0;
#else
    return false;
#endif
}
