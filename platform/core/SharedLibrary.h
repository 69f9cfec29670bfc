#pragma once
// A plug-in library of the program folder opened by absolute path: a bare
// name would let the dynamic loader search LD_LIBRARY_PATH and the system
// folders, and a library of the same name planted there would be run.

#include <QString>

class TSharedLibrary {
public:
    TSharedLibrary() = default;
    ~TSharedLibrary() { Close(); }
    TSharedLibrary(const TSharedLibrary&) = delete;
    TSharedLibrary& operator=(const TSharedLibrary&) = delete;

    // False (nothing opened) for a relative path or a file that does not load.
    bool Open(const QString& AbsolutePath);
    void Close();
    bool IsOpen() const { return mHandle != nullptr; }
    // Null when the library is closed or does not export Name.
    void* Symbol(const char* Name) const;
    template <typename T> T Bind(const char* Name) const { return reinterpret_cast<T>(Symbol(Name)); }

private:
    void* mHandle = nullptr;
};

// The absolute path of a library file in the program folder.
QString ProgramLibraryPath(const QString& FileName);
