#pragma once
// System libraries that only some commands need (the HTTP client, the sound
// device, the WMF and EMF readers) are not linked into the program: linking them made every start load
// and relocate them and the seventy libraries they bring along. Their entry
// points the program calls are defined here under the libraries' own names
// and forward to the library, opened by its versioned name the first time
// any of them is called. Callers keep including the libraries' headers.
//
// When the library cannot be loaded, each entry point answers as the library
// answers a failure (a null handle, an error code, -1) and the reason is
// logged once.

namespace wc::lateload {

// The library opened once per process (never closed: its objects may be in
// use until exit); null when it does not load. Thread-safe.
void* Library(const char* soname);

// The entry point `name` of the library, null when the library or the name is
// missing.
void* Symbol(const char* soname, const char* name);

} // namespace wc::lateload

// The forwarding function pointer for an entry point of the library, resolved
// once: `static const auto fn = WC_LATE_SYMBOL(kSoname, curl_easy_init);`.
#define WC_LATE_SYMBOL(soname, name) reinterpret_cast<decltype(&name)>(::wc::lateload::Symbol(soname, #name))
