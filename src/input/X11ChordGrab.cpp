#include "X11ChordGrab.h"

#include "X11Connection.h"

#include <QMetaObject>
#include <QSocketNotifier>

// Xlib's macros clash with Qt names; it comes after every Qt header.
#include <X11/Xlib.h>

#include <linux/input-event-codes.h>

#include <algorithm>

namespace {

constexpr int kKeycodeOffset = 8;  // X keycode = Linux key code + 8
constexpr int kF12 = KEY_F12 + kKeycodeOffset;

// The modifier bits (Mod1 ... Mod5) to which any of the keycodes is mapped.
std::vector<unsigned int> modifiersOf(Display *display, std::initializer_list<int> keycodes)
{
    std::vector<unsigned int> masks;
    XModifierKeymap *map = XGetModifierMapping(display);
    if (!map)
        return masks;
    for (int modifier = Mod1MapIndex; modifier <= Mod5MapIndex; ++modifier) {
        for (int k = 0; k < map->max_keypermod; ++k) {
            const int keycode = map->modifiermap[modifier * map->max_keypermod + k];
            if (std::find(keycodes.begin(), keycodes.end(), keycode) != keycodes.end()) {
                masks.push_back(1u << modifier);
                break;
            }
        }
    }
    XFreeModifiermap(map);
    return masks;
}

// Every state that counts as the chord: Shift, at least one Alt modifier,
// maybe Ctrl, and any combination of the lock modifiers.
std::vector<unsigned int> chordStates(Display *display)
{
    std::vector<unsigned int> alts = modifiersOf(display, {KEY_LEFTALT + kKeycodeOffset, KEY_RIGHTALT + kKeycodeOffset});
    if (alts.empty())
        alts.push_back(Mod1Mask);
    std::vector<unsigned int> locks{LockMask};
    for (unsigned int mask : modifiersOf(display, {KEY_NUMLOCK + kKeycodeOffset, KEY_SCROLLLOCK + kKeycodeOffset})) {
        if (std::find(alts.begin(), alts.end(), mask) == alts.end())
            locks.push_back(mask);
    }

    std::vector<unsigned int> states;
    for (unsigned int a = 1; a < (1u << alts.size()); ++a) {
        unsigned int alt = 0;
        for (size_t i = 0; i < alts.size(); ++i)
            alt |= (a >> i) & 1 ? alts[i] : 0;
        for (unsigned int ctrl : {0u, unsigned(ControlMask)}) {
            for (unsigned int l = 0; l < (1u << locks.size()); ++l) {
                unsigned int lock = 0;
                for (size_t i = 0; i < locks.size(); ++i)
                    lock |= (l >> i) & 1 ? locks[i] : 0;
                states.push_back(ShiftMask | alt | ctrl | lock);
            }
        }
    }
    std::sort(states.begin(), states.end());
    states.erase(std::unique(states.begin(), states.end()), states.end());
    return states;
}

// Grab errors arrive asynchronously; while grabbing, this handler counts them
// instead of letting the default one end the program.
int grabErrors = 0;

int countGrabError(Display *, XErrorEvent *)
{
    ++grabErrors;
    return 0;
}

}  // namespace

X11ChordGrab::X11ChordGrab(QByteArray displayName) : m_displayName(std::move(displayName)) {}

X11ChordGrab::~X11ChordGrab()
{
    stop();
}

bool X11ChordGrab::start(std::function<void()> pressed)
{
    stop();
    Display *display = X11Connection::open(m_displayName.constData(), &m_connectionLost);
    if (!display)
        return false;

    const Window root = DefaultRootWindow(display);
    const std::vector<unsigned int> states = chordStates(display);
    XSync(display, False);
    grabErrors = 0;
    XErrorHandler previous = XSetErrorHandler(&countGrabError);
    for (unsigned int state : states)
        XGrabKey(display, kF12, state, root, False, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (grabErrors > 0) {
        // Another program holds at least one of the combinations: give back the rest.
        X11Connection::close(display);
        return false;
    }

    m_display = display;
    m_states = states;
    m_pressed = std::move(pressed);
    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { drain(); });
    QMetaObject::invokeMethod(m_notifier.get(), [this] { drain(); }, Qt::QueuedConnection);
    return true;
}

void X11ChordGrab::stop()
{
    m_notifier.reset();
    // Closing the connection releases its grabs.
    X11Connection::close(m_display);
    m_display = nullptr;
    m_states.clear();
}

void X11ChordGrab::drain()
{
    while (m_display && !m_connectionLost && XPending(m_display) > 0) {
        XEvent event{};
        XNextEvent(m_display, &event);
        if (m_connectionLost)
            break;
        // While the grab is active the whole keyboard comes to us; only the chord's own press counts.
        if (event.type == KeyPress && event.xkey.keycode == unsigned(kF12) && m_pressed)
            m_pressed();
    }
    if (m_connectionLost && m_notifier)
        m_notifier->setEnabled(false);
}
