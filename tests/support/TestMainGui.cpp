// Entry of the suites that create widgets (offscreen platform, set by CTest).
#include "ProgramFolder.h"
#include "TestSupport.h"

#include <QApplication>

int main(int argc, char** argv) {
    const std::string file = wctest::takeTestFile(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetProgramFolder(wctest::programDir());
    return wctest::runTests(argc, argv, file);
}
