/*
 * Builds the one doorbell of the process on first use.
 */
#include "RenderWake.h"

TDoorbell& RenderThreadsBell() {
    static TDoorbell bell;
    return bell;
}
