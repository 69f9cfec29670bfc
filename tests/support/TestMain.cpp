// Entry of the console test suites: a QCoreApplication on the main thread
// (the user-interface thread of the program) and the built program folder.
#include "ProgramFolder.h"
#include "TestSupport.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    const std::string file = wctest::takeTestFile(argc, argv);
    QCoreApplication app(argc, argv);
    SetProgramFolder(wctest::programDir());
    return wctest::runTests(argc, argv, file);
}
