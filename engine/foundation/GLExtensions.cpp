#include "GLExtensions.h"

#include "DriverQuirks.h"
#include "GLContext.h"

namespace glext {
#define WC_GL_DEFINE_FUNCTION(type, name) thread_local type name = nullptr;
WC_GL_EXTENSION_FUNCTIONS(WC_GL_DEFINE_FUNCTION)
#undef WC_GL_DEFINE_FUNCTION
} // namespace glext

namespace {
thread_local bool tLoaded = false;
}

// No entry point is checked for null: with glvnd every name resolves
// (quirks::kProcAddressNeverNull), so users test the extension string instead.
void LoadGLExtensions() {
#define WC_GL_LOAD_FUNCTION(type, name) glext::name = reinterpret_cast<type>(wc::gl::GetProcAddress(#name));
    WC_GL_EXTENSION_FUNCTIONS(WC_GL_LOAD_FUNCTION)
#undef WC_GL_LOAD_FUNCTION
    tLoaded = true;
}

bool GLExtensionsLoaded() {
    return tLoaded;
}
