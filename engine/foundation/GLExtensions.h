#pragma once
// The OpenGL entry points beyond 1.1 that the engine uses, resolved by name.
//
// Each render (or load) thread calls LoadGLExtensions once, right after making
// its new context current and before any geometry container, texture, frame
// buffer object or shader of that context is initialised. The pointers are
// kept per thread, so two render threads never race on them and a thread that
// forgot to load them fails at once instead of using another context's.
//
// Callers name them with the namespace: glext::glBindBufferARB(...). An entry
// point the driver lacks is not detected here (see DriverQuirks.h): code that
// depends on an extension tests the extension string first.

#include <GL/gl.h>
#include <GL/glext.h>

// Mesa's gl.h declares these OpenGL 1.3 entry points as prototypes but gives
// no pointer types for them.
typedef void(APIENTRYP PFNWCCLIENTACTIVETEXTUREPROC)(GLenum texture);
typedef void(APIENTRYP PFNWCMULTITEXCOORD2FPROC)(GLenum target, GLfloat s, GLfloat t);

#define WC_GL_EXTENSION_FUNCTIONS(X)                                                                         \
    /* multitexture and drawing */                                                                           \
    X(PFNGLACTIVETEXTUREARBPROC, glActiveTextureARB)                                                         \
    X(PFNWCCLIENTACTIVETEXTUREPROC, glClientActiveTexture)                                                   \
    X(PFNWCMULTITEXCOORD2FPROC, glMultiTexCoord2f)                                                           \
    X(PFNGLDRAWRANGEELEMENTSPROC, glDrawRangeElements)                                                       \
    X(PFNGLSECONDARYCOLOR3FPROC, glSecondaryColor3f)                                                         \
    /* buffer objects */                                                                                     \
    X(PFNGLBINDBUFFERARBPROC, glBindBufferARB)                                                               \
    X(PFNGLDELETEBUFFERSARBPROC, glDeleteBuffersARB)                                                         \
    X(PFNGLGENBUFFERSARBPROC, glGenBuffersARB)                                                               \
    X(PFNGLISBUFFERARBPROC, glIsBufferARB)                                                                   \
    X(PFNGLBUFFERDATAARBPROC, glBufferDataARB)                                                               \
    X(PFNGLBUFFERSUBDATAARBPROC, glBufferSubDataARB)                                                         \
    X(PFNGLGETBUFFERSUBDATAARBPROC, glGetBufferSubDataARB)                                                   \
    X(PFNGLMAPBUFFERARBPROC, glMapBufferARB)                                                                 \
    X(PFNGLUNMAPBUFFERARBPROC, glUnmapBufferARB)                                                             \
    X(PFNGLGETBUFFERPARAMETERIVARBPROC, glGetBufferParameterivARB)                                           \
    X(PFNGLGETBUFFERPOINTERVARBPROC, glGetBufferPointervARB)                                                 \
    /* render buffers and frame buffers */                                                                   \
    X(PFNGLISRENDERBUFFEREXTPROC, glIsRenderbufferEXT)                                                       \
    X(PFNGLBINDRENDERBUFFEREXTPROC, glBindRenderbufferEXT)                                                   \
    X(PFNGLDELETERENDERBUFFERSEXTPROC, glDeleteRenderbuffersEXT)                                             \
    X(PFNGLGENRENDERBUFFERSEXTPROC, glGenRenderbuffersEXT)                                                   \
    X(PFNGLRENDERBUFFERSTORAGEEXTPROC, glRenderbufferStorageEXT)                                             \
    X(PFNGLGETRENDERBUFFERPARAMETERIVEXTPROC, glGetRenderbufferParameterivEXT)                               \
    X(PFNGLISFRAMEBUFFEREXTPROC, glIsFramebufferEXT)                                                         \
    X(PFNGLBINDFRAMEBUFFEREXTPROC, glBindFramebufferEXT)                                                     \
    X(PFNGLDELETEFRAMEBUFFERSEXTPROC, glDeleteFramebuffersEXT)                                               \
    X(PFNGLGENFRAMEBUFFERSEXTPROC, glGenFramebuffersEXT)                                                     \
    X(PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC, glCheckFramebufferStatusEXT)                                       \
    X(PFNGLFRAMEBUFFERTEXTURE1DEXTPROC, glFramebufferTexture1DEXT)                                           \
    X(PFNGLFRAMEBUFFERTEXTURE2DEXTPROC, glFramebufferTexture2DEXT)                                           \
    X(PFNGLFRAMEBUFFERTEXTURE3DEXTPROC, glFramebufferTexture3DEXT)                                           \
    X(PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC, glFramebufferRenderbufferEXT)                                     \
    X(PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVEXTPROC, glGetFramebufferAttachmentParameterivEXT)             \
    X(PFNGLGENERATEMIPMAPEXTPROC, glGenerateMipmapEXT)                                                       \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers)                                                                   \
    /* blending */                                                                                           \
    X(PFNGLBLENDEQUATIONPROC, glBlendEquation)                                                               \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                                                       \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, glBlendEquationSeparate)                                               \
    X(PFNGLBLENDCOLORPROC, glBlendColor)                                                                     \
    /* shader objects */                                                                                     \
    X(PFNGLSHADERSOURCEARBPROC, glShaderSourceARB)                                                           \
    X(PFNGLCREATESHADEROBJECTARBPROC, glCreateShaderObjectARB)                                               \
    X(PFNGLCOMPILESHADERARBPROC, glCompileShaderARB)                                                         \
    X(PFNGLGETOBJECTPARAMETERIVARBPROC, glGetObjectParameterivARB)                                           \
    X(PFNGLATTACHOBJECTARBPROC, glAttachObjectARB)                                                           \
    X(PFNGLDELETEOBJECTARBPROC, glDeleteObjectARB)                                                           \
    X(PFNGLCREATEPROGRAMOBJECTARBPROC, glCreateProgramObjectARB)                                             \
    X(PFNGLLINKPROGRAMARBPROC, glLinkProgramARB)                                                             \
    X(PFNGLUSEPROGRAMOBJECTARBPROC, glUseProgramObjectARB)                                                   \
    X(PFNGLGETINFOLOGARBPROC, glGetInfoLogARB)                                                               \
    X(PFNGLGETUNIFORMLOCATIONARBPROC, glGetUniformLocationARB)                                               \
    X(PFNGLUNIFORM1FARBPROC, glUniform1fARB)                                                                 \
    X(PFNGLUNIFORM2FARBPROC, glUniform2fARB)                                                                 \
    X(PFNGLUNIFORM3FARBPROC, glUniform3fARB)                                                                 \
    X(PFNGLUNIFORM1IARBPROC, glUniform1iARB)                                                                 \
    X(PFNGLUNIFORM1FVARBPROC, glUniform1fvARB)

namespace glext {
#define WC_GL_DECLARE_FUNCTION(type, name) extern thread_local type name;
WC_GL_EXTENSION_FUNCTIONS(WC_GL_DECLARE_FUNCTION)
#undef WC_GL_DECLARE_FUNCTION
} // namespace glext

// Resolves every entry point above for the calling thread through the
// window-system lookup (eglGetProcAddress). Needs a current context.
void LoadGLExtensions();
// True once LoadGLExtensions ran on the calling thread.
bool GLExtensionsLoaded();
// The anisotropy the calling thread's context makes textures with, decided by
// LoadGLExtensions: the driver's largest, or 1 (none) where the driver has no
// anisotropic filtering, or on a software rasteriser unless the program's
// setting asks for it (DriverQuirks.h). 1 before LoadGLExtensions.
float TextureAnisotropy();
