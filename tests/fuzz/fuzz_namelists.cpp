// Fuzz target for the settings files the configurator reads back: the name
// lists of "./modules/setting/name.bin" and a macro file of
// "./modules/macro/", both INI text that another program or a damaged disk may
// have written. Reading must never crash, and the lists that come out obey the
// readers' rules.
#include "FuzzFiles.h"
#include "MacroStore.h"
#include "NameLists.h"
#include "SettingsFiles.h"

#include <cstdlib>

namespace {
void check(bool condition)
{
    if (!condition)
        std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QDir::setCurrent(fuzzfiles::folder().path());
    fuzzfiles::write(QStringLiteral("modules/setting/name.bin"), data, size);
    for (uint type = 0; type <= 4; ++type) {
        const QVariantList stored = namelists::read(type);
        if (namelists::key(type).isEmpty())
            check(stored.isEmpty());
        QStringList names;
        for (const QVariant &v : stored)
            names << v.toString();
        const QStringList shown = namelists::dropPlaceholder(names);
        check(shown.size() <= names.size());
        if (shown.size() == 1 && names.size() == 2)
            check(names[1] == settingsfiles::nameListPlaceholder);
    }

    // The same bytes as a macro file.
    fuzzfiles::write(QStringLiteral("modules/macro/fuzz.bin"), data, size);
    const QStringList actions = macrostore::load(QStringLiteral("fuzz"));
    check(actions.size() <= macrostore::maxActions + 1);
    macrostore::type(QStringLiteral("fuzz"));
    macrostore::index(QStringLiteral("fuzz"));
    return 0;
}
