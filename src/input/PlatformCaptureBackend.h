#pragma once
// The capture backend of the platform this program was built for.

#include "InputCaptureBackend.h"

#include <memory>

// A new, not yet started backend (the X11 one; callers still handle none).
std::unique_ptr<InputCaptureBackend> createPlatformCaptureBackend();
