#pragma once
// The benchmarks run the real window, which reads its runtime files from its
// working directory: this copies the shipped "modules/" tree below a folder.
// The target defines QX4_SHIPPED_MODULES and links qx4_testsupport.

#include "support/TreeCopy.h"

#include <QString>

inline void stageRuntime(const QString &to)
{
    support::copyTree(QStringLiteral(QX4_SHIPPED_MODULES), to + QStringLiteral("/modules"));
}
