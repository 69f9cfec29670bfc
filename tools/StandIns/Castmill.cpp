// Stand-in for the converter program that makes videos of a slideshow: a
// complete installation has it beside the program. Video export is not
// available in this build, and the stand-in says so.
#include <cstdio>

int main() {
    std::fputs("Castmill: video export is not available in this build.\n", stderr);
    return 1;
}
