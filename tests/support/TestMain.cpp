// Entry of the console test suites: a QCoreApplication on the main thread
// (the user-interface thread of the program) and the built program folder.
#include "ProgramFolder.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SetProgramFolder(wctest::programDir());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
