#pragma once
// Every driver or Mesa behaviour the OpenGL code works around, one named entry
// each, so that a change of driver shows what can be revisited. Code that
// depends on a quirk names its constant here instead of repeating the reason.

#include <cstdint>
#include <cstring>

namespace wc::gl::quirks {

// Mesa (llvmpipe, softpipe) reports GL_MAX_ELEMENTS_VERTICES and
// GL_MAX_ELEMENTS_INDICES of 3000. The values are only a performance hint for
// ranged draws, which accept any count. Sizing geometry pools by them would cut
// every ordinary mesh into many pools, so the pools never go below these sizes.
inline constexpr uint32_t kMinElementsIndicesHint = 65535;
inline constexpr uint32_t kMinElementsVerticesHint = 65535;

// Some Mesa builds or containers lack EGL_MESA_platform_surfaceless (or its
// driver); the EGL device platform (EGL_EXT_platform_device) gives the same
// headless contexts there.
inline constexpr bool kFallBackToDevicePlatform = true;

// With libglvnd, eglGetProcAddress returns a dispatch stub for any name that
// starts with "gl", including names no driver implements. A non-null entry
// point therefore proves nothing: availability is told by the extension
// string or the version, never by the pointer.
inline constexpr bool kProcAddressNeverNull = true;

// A surfaceless context has no default frame buffer: drawing with frame
// buffer 0 bound goes nowhere. Contexts that need a "window" buffer (the frame
// buffer object's fallback, read-back of frame buffer 0) get a pbuffer surface.
inline constexpr bool kSurfacelessHasNoDefaultFramebuffer = true;

// llvmpipe filters with anisotropy whenever the maximum anisotropy exceeds 1,
// even for GL_NEAREST textures, which then blur between texels. A texture
// asked to be sampled nearest in both directions gets no anisotropy.
inline constexpr bool kAnisotropyOverridesNearest = true;

// A software rasteriser (Mesa's llvmpipe, softpipe, swrast) filters an
// anisotropic texture on a slow path for every fragment, even where the
// texture is seen face-on, which more than doubles the time of a frame of
// picture layers. Textures there are made without anisotropy unless the
// setting kAnisotropySettingName (an integer, 1) asks for it; a texture seen
// at a slant (a 3-D layer tilted far) then blurs a little more along the
// slant. A GPU filters anisotropically at little cost and keeps it.
inline constexpr const char* kSoftwareRasterisers[] = {"llvmpipe", "softpipe", "swrast"};
inline constexpr const char* kAnisotropySettingName = "AnisotropicFiltering";

// True when a GL_RENDERER string names one of kSoftwareRasterisers.
inline bool IsSoftwareRasteriser(const char* renderer) {
    if (!renderer) return false;
    for (const char* name : kSoftwareRasterisers)
        if (std::strstr(renderer, name)) return true;
    return false;
}

} // namespace wc::gl::quirks
