#include "GLExtensions.h"

#include "DriverQuirks.h"
#include "GLContext.h"
#include "ProductNames.h"
#include "Registry.h"

namespace glext {
#define WC_GL_DEFINE_FUNCTION(type, name) thread_local type name = nullptr;
WC_GL_EXTENSION_FUNCTIONS(WC_GL_DEFINE_FUNCTION)
#undef WC_GL_DEFINE_FUNCTION
} // namespace glext

namespace {
thread_local bool tLoaded = false;
thread_local float tAnisotropy = 1;

// The program's setting that keeps anisotropy on a software rasteriser; a
// missing or unreadable setting asks for nothing.
bool anisotropyAskedFor() {
    try {
        TRegistry reg;
        const QString name = QString::fromLatin1(wc::gl::quirks::kAnisotropySettingName);
        return reg.OpenKeyReadOnly(WipecrafterRegistryKey) && reg.ValueExists(name) &&
               reg.ReadInteger(name) == 1;
    } catch (const Exception&) {
        return false;
    }
}

float decideAnisotropy() {
    if (!wc::gl::HasExtension("GL_EXT_texture_filter_anisotropic")) return 1;
    if (wc::gl::quirks::IsSoftwareRasteriser(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) &&
        !anisotropyAskedFor())
        return 1;
    GLfloat largest = 1;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
    return largest > 1 ? largest : 1;
}
} // namespace

// No entry point is checked for null: with glvnd every name resolves
// (quirks::kProcAddressNeverNull), so users test the extension string instead.
void LoadGLExtensions() {
#define WC_GL_LOAD_FUNCTION(type, name) glext::name = reinterpret_cast<type>(wc::gl::GetProcAddress(#name));
    WC_GL_EXTENSION_FUNCTIONS(WC_GL_LOAD_FUNCTION)
#undef WC_GL_LOAD_FUNCTION
    tAnisotropy = decideAnisotropy();
    tLoaded = true;
}

float TextureAnisotropy() {
    return tAnisotropy;
}

bool GLExtensionsLoaded() {
    return tLoaded;
}
