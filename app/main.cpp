// Entry of Wipecrafter. The application shell (splash, transition list, editor
// windows) is not built yet; until it is, the program says so and which
// parts of the engine are in place, instead of pretending to start.
#include <cstdio>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::puts("Wipecrafter: the transition editor's windows are not built yet.");
    std::puts("In place: the engine foundation (value types, playback clock, meshes, OpenGL resources,");
    std::puts("XML documents and project files, localization, folders, downloads, picture loading,");
    std::puts("video thumbnails), photo effects, colour correction, frames, styled text, easing and");
    std::puts("key frames, and the video library libClipdeck.so.");
    std::puts("The common dialogs (message box, input box, colour, progress, error report, about)");
    std::puts("are built but nothing opens them yet.");
    std::puts("Not yet built: the texture cache, the layers, rendering of slides and transitions,");
    std::puts("the project document and the program's windows.");
    return 0;
}
