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
    std::puts("The layers of every kind (pictures, backgrounds and frames, video, masks, shapes,");
    std::puts("camera, snow, particles, animated pictures, animated text with libKinetra.so), the");
    std::puts("common dialogs and the painted controls are built, but nothing opens a window yet.");
    std::puts("Not yet built: slides and the transitions between them, the scene's render threads,");
    std::puts("the project document, the application shell and the program's windows.");
    return 0;
}
