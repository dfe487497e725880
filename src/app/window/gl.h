#pragma once
// OpenGL 3.3 core entry points for the window. Linux (GLVND) exports them directly, so the
// prototypes are enough; another platform would need a loader here.

#include <GL/gl.h>
#include <GL/glext.h>
