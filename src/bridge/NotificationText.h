#pragma once
// Texts and values of the DPI-switch balloon, shared by the bridge (GUI thread,
// writer) and the device watch (pool thread, reader).

#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>

// Eight prefixes of the balloon text; "DPI Switch to" until a language file
// replaces them (getGlobalStrings with the "other" group). Writers and
// readers on other threads hold dpiSwitchTextLock.
extern QStringList dpiSwitchText;
extern QMutex dpiSwitchTextLock;
// DPI value of stages 1 to 8 (entry 0 is never written and stays 0).
extern std::atomic<uint32_t> dpiStageValue[9];

// Prefix of the balloon for DPI stage k: entry k - 1 for k from 1 to 6, entry 6
// for every other k. Safe on any thread.
QString dpiSwitchPrefix(int stage);
// Replaces the first prefixes by texts (at most eight). Safe on any thread.
void setDpiSwitchText(const QStringList &texts);
