#pragma once

#include <string>

namespace sky {

// A linked OpenGL shader program, deleted with the object. Throws std::runtime_error with the
// compiler's log when a stage does not compile or the program does not link.
class GlProgram {
public:
    GlProgram(const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    unsigned int id() const { return m_id; }
    int Uniform(const char* name) const;

private:
    unsigned int m_id = 0;
};

}  // namespace sky
