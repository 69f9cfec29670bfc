#pragma once
// The pages of the loaded libraries' read-only segments (code and constant
// data) that the process holds. An editing session runs code the idle program
// never needs again (the media libraries it loads, the driver's shader
// compiler); once it ends, the pages it brought in are let go, and any later
// use reads them back from the file. A page the process changed privately
// (a debugger's breakpoint, text relocations) is never let go.

#include <cstddef>
#include <cstdint>
#include <vector>

class TResidentLibraryPages {
public:
    // The pages held now. Empty when the system does not tell (no
    // /proc/self/pagemap): then nothing is let go later either.
    static TResidentLibraryPages Take();

    // Lets go of the library pages held now that were not held when this was
    // taken; libraries loaded since count whole. Returns the bytes let go.
    std::size_t ReleasePagesBroughtInSince() const;

    bool IsKnown() const { return mKnown; }

private:
    bool mKnown = false;
    // Page addresses, sorted.
    std::vector<std::uintptr_t> mHeld;
};
