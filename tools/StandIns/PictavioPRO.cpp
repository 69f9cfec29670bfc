// Stand-in for the host slideshow program: a complete installation has it
// beside the program. It starts and ends; it does not yet listen for the
// transition editor's change notices.
#include <cstdio>

int main() {
    std::puts("PictavioPRO: stand-in of the host slideshow program.");
    return 0;
}
