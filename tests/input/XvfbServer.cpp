// The private Xvfb now lives in tests/support (qx4_testsupport, linked by
// every test); this file stays only for build lists that still name it.
#include "XvfbServer.h"
