// Entry of Wipecrafter. The application shell (splash, transition list, editor
// windows) is not built yet; until it is, the program says so and which
// parts of the engine are in place, instead of pretending to start.
#include <cstdio>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::puts("Wipecrafter: the transition editor is not built yet.");
    std::puts("In place: the engine foundation (value types, playback clock, meshes, log).");
    std::puts("Not yet built: the application shell, the slide editor and their windows.");
    return 0;
}
