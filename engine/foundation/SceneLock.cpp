/*
 * Builds the one scene lock on the first call.
 */
#include "SceneLock.h"

TSceneLock& SceneLock() {
    static TSceneLock lock;
    return lock;
}
