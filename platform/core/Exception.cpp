/*
 * Gives the class name and message of a caught exception, asking the program's own Exception first
 * and using type information and what() for others.
 */
#include "Exception.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

QString ExceptionClassName(const std::exception& e) {
    if (auto* own = dynamic_cast<const Exception*>(&e)) return own->ClassName();
    // The readable name ("std::runtime_error"), not the compiler's mangled one.
    const char* mangled = typeid(e).name();
    int status = -1;
    // The demangled text comes from malloc, hence std::free; if demangling fails, the mangled name
    // is returned.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                    std::free);
    return QString::fromLatin1(status == 0 && readable ? readable.get() : mangled);
}

QString ExceptionMessage(const std::exception& e) {
    if (auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
    return QString::fromUtf8(e.what());
}
