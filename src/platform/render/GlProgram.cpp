/*
 * Turns a vertex and a fragment source into one linked program owned by the object. Both stages
 * compile before linking, and a failure at any step frees what exists so far and throws with the
 * driver's log. A current OpenGL context is needed throughout.
 */
#include "platform/render/GlProgram.h"

#include <stdexcept>
#include <vector>

#include <GL/glew.h>

namespace sky {

namespace {

GLuint Compile(const GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_FALSE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // One zeroed char at least, so a reported length of 0 still gives a terminated string.
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader does not compile: ") + log.data());
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = 0;
    try {
        fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // The destructor does not run when the constructor throws.
        glDeleteShader(vertex);
        throw;
    }
    m_id = glCreateProgram();
    glAttachShader(m_id, vertex);
    glAttachShader(m_id, fragment);
    glLinkProgram(m_id);
    // Only marks them while attached; GL frees them with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(m_id, GL_LINK_STATUS, &ok);
    if (ok == GL_FALSE) {
        GLint length = 0;
        glGetProgramiv(m_id, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
        glGetProgramInfoLog(m_id, length, nullptr, log.data());
        glDeleteProgram(m_id);
        throw std::runtime_error(std::string("shader program does not link: ") + log.data());
    }
}

GlProgram::~GlProgram() {
    glDeleteProgram(m_id);
}

// Gives -1 when the linked program has no active uniform of that name.
int GlProgram::Uniform(const char* name) const {
    return glGetUniformLocation(m_id, name);
}

}  // namespace sky
