/*
 * Applies the pointer settings by three routes: speed and double-click time through GSettings,
 * wheel lines through kdeglobals, thresholds and acceleration through the X server. Both GSettings
 * setters pass a small lambda to writeMouseSetting(), which does the lookup, the key check and the
 * flush around it. Settings objects and X connections last for one call only.
 */
#include "DesktopPointerSettings.h"

#include <gio/gio.h>

// After GLib's headers, whose "signals" members Qt's keyword would break.
#include "KdeGlobals.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <climits>

namespace {

// The schema's settings object, or null when the schema is not installed
// (GSettings aborts the program for an unknown schema, so look it up first).
GSettings *mouseSettings()
{
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    if (!source)
        return nullptr;
    GSettingsSchema *schema =
        g_settings_schema_source_lookup(source, DesktopPointerSettings::schemaId, TRUE);
    if (!schema)
        return nullptr;
    GSettings *settings = g_settings_new_full(schema, nullptr, nullptr);
    // The settings object holds its own reference to the schema, so the one from the lookup can
    // go.
    g_settings_schema_unref(schema);
    return settings;
}

// GSettings also aborts on a key its schema lacks, so writers ask here first. g_object_get hands
// over a new schema reference, which is dropped again.
bool hasKey(GSettings *settings, const char *key)
{
    GSettingsSchema *schema = nullptr;
    g_object_get(settings, "settings-schema", &schema, nullptr);
    const bool found = schema && g_settings_schema_has_key(schema, key);
    if (schema)
        g_settings_schema_unref(schema);
    return found;
}

template <typename Write>
bool writeMouseSetting(const char *key, Write write)
{
    GSettings *settings = mouseSettings();
    if (!settings)
        return false;
    bool ok = hasKey(settings, key) && write(settings);
    // The setters return before the value is stored; the sync waits until the backend has it.
    if (ok)
        g_settings_sync();
    g_object_unref(settings);
    return ok;
}

// Xlib's default error handler ends the program; a refused request only
// fails the call here.
bool xRequestFailed = false;
int recordXError(Display *, XErrorEvent *)
{
    xRequestFailed = true;
    return 0;
}

}  // namespace

// Spreads the 19 steps between 1 and 20 over a range of 2: 1 gives -1, 20 gives 1, and 10 gives -1
// + 18/19, about -0.05.
double DesktopPointerSettings::gsettingsSpeed(int speed)
{
    const int clamped = std::clamp(speed, 1, 20);
    return -1.0 + 2.0 * (clamped - 1) / 19.0;
}

bool DesktopPointerSettings::setMouseSpeed(int speed)
{
    const double value = gsettingsSpeed(speed);
    return writeMouseSetting("speed", [value](GSettings *s) {
        return g_settings_set_double(s, "speed", value) != FALSE;
    });
}

bool DesktopPointerSettings::setDoubleClickTime(unsigned milliseconds)
{
    // The key is written as a signed int; a larger value would turn negative in the cast.
    if (milliseconds > unsigned(INT_MAX))
        return false;
    const int value = int(milliseconds);
    return writeMouseSetting("double-click", [value](GSettings *s) {
        return g_settings_set_int(s, "double-click", value) != FALSE;
    });
}

bool DesktopPointerSettings::setWheelScrollLines(unsigned lines)
{
    return hasWheelScrollLines() && kdeglobals::setWheelScrollLines(lines);
}

bool DesktopPointerSettings::hasWheelScrollLines()
{
    return kdeglobals::isPlasmaSession();
}

bool DesktopPointerSettings::getMouseParameters(MouseParameters &parameters)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int numerator = 0, denominator = 0, threshold = 0;
    XGetPointerControl(display, &numerator, &denominator, &threshold);
    XCloseDisplay(display);
    // X has one threshold; it stands for both.
    parameters = {threshold, threshold, (denominator > 0 && numerator > denominator) ? 1 : 0};
    return true;
}

// Only the first threshold is sent, and only when it is above 0; otherwise X keeps its own.
// Acceleration goes out as 2/1 for on and 1/1 for off, which getMouseParameters() reads back as 1
// and 0.
bool DesktopPointerSettings::setMouseParameters(const MouseParameters &parameters)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const bool accelerate = parameters[2] != 0;
    xRequestFailed = false;
    const auto previous = XSetErrorHandler(recordXError);
    XChangePointerControl(display, True, parameters[0] > 0 ? True : False, accelerate ? 2 : 1, 1,
                          parameters[0]);
    // Xlib buffers requests and errors arrive later. The round trip brings any error in while
    // recordXError is still installed.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return !xRequestFailed;
}

PointerSettings &PointerSettings::system()
{
    static DesktopPointerSettings settings;
    return settings;
}
