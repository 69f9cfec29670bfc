/*
 * Builds a GLSL program in one pass: clear old OpenGL errors, create the program object, compile
 * and attach the vertex and then the fragment stage, link. A failure at any of these steps deletes
 * the program and puts the id back to 0, which Bind, Unbind and the setters test before they touch
 * OpenGL. The last information log stays in mLastLog until the next build.
 */
#include "Shader.h"

#include "GLExtensions.h"
#include "GLObjectLife.h"
#include "ProgramFolder.h"

#include <QFile>
#include <QStringList>

namespace {

// The count is bounded because glGetError may go on reporting an error when no context is current.
void clearErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

QString infoLog(GLhandleARB object) {
    GLint length = 0;
    glext::glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    // The length includes the closing zero, so 1 still means an empty log.
    if (length < 2) return {};
    AChar log(size_t(length) + 1, '\0');
    GLsizei written = 0;
    glext::glGetInfoLogARB(object, length, &written, log.data());
    return QString::fromLocal8Bit(log.data(), written);
}

} // namespace

bool TShader::attachStage(const QString& fileName, unsigned type) {
    QFile file(ProgramFolder() + QStringLiteral("Resources/Shaders/") + fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // The source is the text of its lines, each ended by CR LF.
    QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
    // A file ending in a newline splits into one empty item too many: "a\nb\n" gives "a", "b" and
    // "", and only two lines may remain.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    QString text;
    for (QString& line : lines) {
        // Takes off the CR of a CR LF file, so that the line end added next is not doubled.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        text += line + QStringLiteral("\r\n");
    }
    const QByteArray source = text.toLocal8Bit();
    const GLcharARB* sources[] = {source.constData()};
    const GLint lengths[] = {GLint(source.size())};

    GLhandleARB shader = glext::glCreateShaderObjectARB(type);
    glext::glShaderSourceARB(shader, 1, sources, lengths);
    glext::glCompileShaderARB(shader);
    GLint compiled = 0;
    glext::glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &compiled);
    const QString log = infoLog(shader);
    if (!compiled && !log.isEmpty()) {
        mLastLog = log;
        glext::glDeleteObjectARB(shader);
        return false;
    }
    // A failed compilation without a log is attached anyway: the link decides.
    glext::glAttachObjectARB(m_shader_program, shader);
    glext::glDeleteObjectARB(shader); // the program keeps it
    // Reports an error from any call since the errors were cleared, not just from the attach.
    return glGetError() == GL_NO_ERROR;
}

void TShader::abandon() {
    // The half-built program is deleted, not left behind on the context.
    if (m_shader_program != 0) glext::glDeleteObjectARB(m_shader_program);
    m_shader_program = 0;
}

bool TShader::CreateProgram(const QString& VertexProgram, const QString& FragmenProgram) {
    mLastLog.clear();
    // Must come before the id is overwritten below.
    if (m_shader_program != 0) Release(); // a rebuild must not orphan the old program
    // An error left over from unrelated drawing must not fail this build.
    clearErrors();
    m_shader_program = glext::glCreateProgramObjectARB();
    if (m_shader_program == 0) return false;
    try {
        // A failed vertex stage skips the fragment stage, so the log kept is that of the first
        // failure.
        if (!attachStage(VertexProgram, GL_VERTEX_SHADER_ARB) ||
            !attachStage(FragmenProgram, GL_FRAGMENT_SHADER_ARB)) {
            abandon();
            return false;
        }
        glext::glLinkProgramARB(m_shader_program);
        GLint linked = 0;
        glext::glGetObjectParameterivARB(m_shader_program, GL_OBJECT_LINK_STATUS_ARB, &linked);
        if (!linked) {
            mLastLog = infoLog(m_shader_program);
            abandon();
            return false;
        }
        return true;
    } catch (...) {
        // An exception, such as a failed allocation, ends like any other failed build.
        abandon();
        return false;
    }
}

void TShader::Bind() {
    if (m_shader_program != 0) glext::glUseProgramObjectARB(m_shader_program);
}

void TShader::Unbind() {
    // An object without a program leaves the current one bound, since its own Bind did nothing
    // either.
    if (m_shader_program != 0) glext::glUseProgramObjectARB(0);
}

void TShader::Release() {
    if (m_shader_program == 0) return;
    // When the objects go with their context, only the id is forgotten and no OpenGL call is made.
    if (!wc::gl::GLObjectsDieWithContext()) glext::glDeleteObjectARB(m_shader_program);
    m_shader_program = 0;
}

// The answer is -1 without a program and for a name that is not an active uniform, including one
// the linker dropped as unused; the setters then skip the call.
int TShader::location(const QByteArray& name) const {
    if (m_shader_program == 0) return -1;
    return glext::glGetUniformLocationARB(m_shader_program, name.constData());
}

void TShader::setUniformf(const QByteArray& src, float value) {
    if (const int loc = location(src); loc != -1) glext::glUniform1fARB(loc, value);
}

void TShader::setUniformf(const QByteArray& src, float value1, float value2) {
    if (const int loc = location(src); loc != -1) glext::glUniform2fARB(loc, value1, value2);
}

void TShader::setUniformf(const QByteArray& src, float value1, float value2, float value3) {
    if (const int loc = location(src); loc != -1) glext::glUniform3fARB(loc, value1, value2, value3);
}

void TShader::setUniformi(const QByteArray& src, int value) {
    if (const int loc = location(src); loc != -1) glext::glUniform1iARB(loc, value);
}

void TShader::setUniformfv(const QByteArray& src, int count, const float* values) {
    if (const int loc = location(src); loc != -1) glext::glUniform1fvARB(loc, count, values);
}
