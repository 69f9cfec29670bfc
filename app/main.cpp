// Entry of Wipecrafter: the start-up lives in the application shell (wc_app).
#include "ProgramStart.h"

int main(int argc, char** argv) {
    return RunProgram(argc, argv);
}
