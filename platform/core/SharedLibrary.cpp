/*
 * Wraps one dlopen handle: Open fills it, Symbol looks names up in it, and Close, which Open runs
 * first, releases and nulls it, so a second Close does nothing.
 */
#include "SharedLibrary.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

bool TSharedLibrary::Open(const QString& AbsolutePath) {
    Close();
    if (AbsolutePath.isEmpty() || !QFileInfo(AbsolutePath).isAbsolute()) return false;
    // RTLD_NOW makes unresolved functions fail here, not at a later call.
    mHandle = dlopen(QFile::encodeName(AbsolutePath).constData(), RTLD_NOW | RTLD_LOCAL);
    return mHandle != nullptr;
}

void TSharedLibrary::Close() {
    if (mHandle) dlclose(mHandle);
    mHandle = nullptr;
}

void* TSharedLibrary::Symbol(const char* Name) const {
    return mHandle ? dlsym(mHandle, Name) : nullptr;
}

QString ProgramLibraryPath(const QString& FileName) {
    return QDir(ProgramFolder()).absoluteFilePath(FileName);
}
