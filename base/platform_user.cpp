/*
 * Tells root by the effective user id, not the real one.
 */
#include "base/platform_user.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace app_platform {

bool running_as_root()
{
#ifdef _WIN32
    return false;
#else
    return ::geteuid() == 0;
#endif
}

} // namespace app_platform
