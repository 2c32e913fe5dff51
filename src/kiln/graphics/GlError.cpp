#include "kiln/graphics/GlError.h"

#include "kiln/core/Log.h"

#include <GL/gl.h>

namespace Kiln {

NarrowString GlErrorName(unsigned code) {
    switch (code) {
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW:
        return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW:
        return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    default:
        return "unknown error " + std::to_string(code);
    }
}

bool CheckGlErrors(const char* file, int line) {
    bool clean = true;
    // OpenGL keeps one flag per kind of error; a broken driver may never clear them, so the
    // loop is bounded.
    for (int i = 0; i < 8; ++i) {
        GLenum code = glGetError();
        if (code == GL_NO_ERROR) {
            break;
        }
        clean = false;
        KilnMsg(FormatReport("GL", nullptr, file, line, GlErrorName(code)).c_str());
    }
    return clean;
}

} // namespace Kiln
