/*
 * Holds the program's one plug-in object, constructed on first call.
 */
#include "WineHost.h"

namespace zandrel::wine {

hostsim::Plugin& ThePlugin() {
    static hostsim::Plugin plugin(ZANDREL_DLL_NAME);
    return plugin;
}

} // namespace zandrel::wine
