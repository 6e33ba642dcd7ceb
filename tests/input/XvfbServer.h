#pragma once
// The private Xvfb now lives in tests/support; this forward keeps tests that
// include it from here building.

#include "support/XvfbServer.h"

using support::XvfbServer;
