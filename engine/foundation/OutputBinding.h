#pragma once
// One run-time bound library: its handle and one entry point per export name,
// bound all at once; the rules every outside-library binding shares.

#include "Exception.h"
#include "SharedLibrary.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstring>

namespace wcbind {

// One bound library: its handle and one entry per name, in binding order.
template <size_t N> struct TBinding {
    TBinding(const char* const (&names)[N]) { std::copy(std::begin(names), std::end(names), Names.begin()); }
    TSharedLibrary Library;
    std::array<const char*, N> Names{};
    std::array<void*, N> Procs{};

    size_t indexOf(const char* name) const {
        for (size_t i = 0; i < N; ++i)
            if (std::strcmp(Names[i], name) == 0) return i;
        return N;
    }
    void* GetLibProc(const char* name) const {
        if (!Library.IsOpen()) throw Exception(QStringLiteral("NOutput library is not loaded."));
        void* proc = Library.Symbol(name);
        if (!proc)
            throw ENOutputFatalException(
                QStringLiteral("Method %1 is not found in VideoLibrary.").arg(QString::fromLatin1(name)));
        return proc;
    }
    // Opens File and binds every name; a missing name frees the library and
    // rethrows. A file that does not open leaves everything unbound.
    void Load(const QString& file) {
        if (Library.IsOpen()) return;
        if (!Library.Open(file)) return;
        try {
            for (size_t i = 0; i < N; ++i)
                Procs[i] = GetLibProc(Names[i]);
        } catch (...) {
            Unload();
            throw;
        }
    }
    void Unload() {
        Library.Close();
        Procs.fill(nullptr);
    }
    // The entry point of a call wrapper; null when the library is not loaded.
    template <typename F> F Proc(const char* name) const {
        if (!Library.IsOpen()) return nullptr;
        const size_t i = indexOf(name);
        void* proc = i < N ? Procs[i] : nullptr;
        if (!proc)
            throw ENOutputFatalException(
                QStringLiteral("Нет указателя на функцию %1").arg(QString::fromLatin1(name)));
        return reinterpret_cast<F>(proc);
    }
};

} // namespace wcbind
