#pragma once

#include "kiln/core/String.h"

namespace Kiln {

// The name of an OpenGL error code: "GL_INVALID_ENUM", ... or "unknown error " and the number.
NarrowString GlErrorName(unsigned code);

// Reads OpenGL's error flags and reports each one set, by name, as a "GL" line with the source
// file and line. Returns true when there was none. Not fatal: drawing goes on.
bool CheckGlErrors(const char* file, int line);

} // namespace Kiln

#define KILN_CHECK_GL() ::Kiln::CheckGlErrors(__FILE__, __LINE__)
