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
    std::puts("video thumbnails), photo effects, colour correction, frames, styled text, the layers'");
    std::puts("picture sources and their data strings, the texture cache with its load thread and");
    std::puts("video slots, easing, key frames, geometry animations, the timeline model, usage");
    std::puts("tracking (off), the picture views, the video library libClipdeck.so, the GIF player");
    std::puts("libFramedeck.so and the mask triangulation library libVeilmotion.so.");
    std::puts("The common dialogs (message box, input box, colour, progress, error report, about)");
    std::puts("are built but nothing opens them yet.");
    std::puts("Not yet built: the layers, rendering of slides and transitions, the project document,");
    std::puts("the application shell and the program's windows.");
    return 0;
}
