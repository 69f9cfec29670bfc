#pragma once
// One GLSL program built from a vertex and a fragment shader whose sources are
// read from Resources/Shaders/ in the program folder, through the ARB shader
// objects. A program that could not be built stays 0: binding it and setting
// its uniforms then do nothing, so callers fall back to the fixed pipeline
// without the effect. Nothing is shown to the user or raised to the caller.
//
// Thread contract: every operation runs on the render thread whose context
// owns the program, after LoadGLExtensions. The setters act on the current
// program: bind before setting uniforms.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// Receives information logs.
using AChar = std::vector<char>;

class TShader {
public:
    TShader() = default;
    ~TShader() = default;

    uint32_t m_shader_program = 0; // program object; 0 = none

    // Builds and links the program from two file names under Resources/Shaders/.
    // False leaves m_shader_program 0 and deletes what was created.
    bool CreateProgram(const QString& VertexProgram, const QString& FragmenProgram);
    void Bind();
    void Unbind();
    void Release();
    void setUniformf(const QByteArray& src, float value);
    void setUniformf(const QByteArray& src, float value1, float value2);
    void setUniformf(const QByteArray& src, float value1, float value2, float value3);
    void setUniformi(const QByteArray& src, int value);
    void setUniformfv(const QByteArray& src, int count, const float* values);

    // The information log of the last failed compile or link (for tests and
    // diagnostics; empty when there was none).
    const QString& lastLog() const { return mLastLog; }

private:
    // Compiles one stage and attaches it; false on a missing file, an OpenGL
    // error or a failed compilation that left a log.
    bool attachStage(const QString& fileName, unsigned type);
    int location(const QByteArray& name) const;
    void abandon();

    QString mLastLog;
};
