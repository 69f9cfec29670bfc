#pragma once
// The bare-GL peers' own textures, independent of the engine's texture cache:
// a picture file decoded by Qt into a texture of its own size, sampled as the
// engine samples a picture layer on this context (linear both ways, clamped,
// the anisotropy the context gives textures). Needs a current context with the
// engine's entry points loaded (SceneBenchStart).
#include "GLExtensions.h"

#include <QImage>
#include <QString>

#include <GL/gl.h>

// Linear filtering both ways, clamped, with `anisotropy` when above 1, on the bound texture.
inline void BareSampleLinearly(float anisotropy) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (anisotropy > 1) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
}

// A new texture holding the picture (row 0 at the bottom), bound; 0 when the
// file cannot be read.
inline GLuint BarePictureTexture(const QString& path) {
    const QImage picture = QImage(path).convertToFormat(QImage::Format_ARGB32).mirrored();
    if (picture.isNull()) return 0;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    BareSampleLinearly(TextureAnisotropy());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.width(), picture.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 picture.constBits());
    return id;
}
