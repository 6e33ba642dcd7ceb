#include "X11ActiveWindowWatcher.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QSysInfo>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {
// How much of WM_CLASS we read, in 32-bit units: 1 KiB holds any real class.
constexpr quint32 wmClassLongs = 256;
// And of WM_CLIENT_MACHINE: a host name has at most 255 bytes.
constexpr quint32 clientMachineLongs = 64;
}  // namespace

X11ActiveWindowWatcher::X11ActiveWindowWatcher(QByteArray displayName, QObject *parent)
    : ActiveWindowWatcher(parent), m_displayName(std::move(displayName))
{
}

X11ActiveWindowWatcher::~X11ActiveWindowWatcher()
{
    m_notifier.reset();
    if (m_connection)
        xcb_disconnect(m_connection);
}

std::pair<QString, QString> X11ActiveWindowWatcher::parseWmClass(const QByteArray &bytes)
{
    const QList<QByteArray> parts = bytes.split('\0');
    const QString instance = parts.isEmpty() ? QString() : QString::fromUtf8(parts.at(0));
    const QString windowClass = parts.size() < 2 ? QString() : QString::fromUtf8(parts.at(1));
    return {instance, windowClass};
}

bool X11ActiveWindowWatcher::sameHost(const QByteArray &clientMachine, const QString &localHost)
{
    // Some clients count the terminating NUL into the property.
    const QString client = QString::fromUtf8(clientMachine).section(QChar(0), 0, 0);
    if (client.compare(localHost, Qt::CaseInsensitive) == 0)
        return true;
    if (client.contains(QLatin1Char('.')) == localHost.contains(QLatin1Char('.')))
        return false;
    return client.section(QLatin1Char('.'), 0, 0).compare(localHost.section(QLatin1Char('.'), 0, 0),
                                                           Qt::CaseInsensitive) == 0;
}

bool X11ActiveWindowWatcher::start()
{
    if (m_connection)
        return true;
    int screenNumber = 0;
    xcb_connection_t *connection =
        xcb_connect(m_displayName.isEmpty() ? nullptr : m_displayName.constData(), &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(connection);
        return false;
    }
    m_connection = connection;
    m_root = screens.data->root;
    m_activeAtom = atom("_NET_ACTIVE_WINDOW");
    m_pidAtom = atom("_NET_WM_PID");

    // Other clients' event masks on the root window are their own; this adds ours.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);

    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { drain(); });
    // The window in front now, once whoever started us is listening.
    QMetaObject::invokeMethod(this, [this] { report(); drain(); }, Qt::QueuedConnection);
    return true;
}

quint32 X11ActiveWindowWatcher::atom(const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const quint32 value = reply ? reply->atom : quint32(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

QByteArray X11ActiveWindowWatcher::property(quint32 window, quint32 atom, quint32 type, quint32 longs)
{
    // A window destroyed meanwhile answers with an error instead of a reply.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom, type, 0, longs), nullptr);
    QByteArray value;
    if (reply && reply->type == type)
        value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

AppIdentity X11ActiveWindowWatcher::identityOf(quint32 window)
{
    AppIdentity app;
    app.window = window;
    const auto [instance, windowClass] = parseWmClass(property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, wmClassLongs));
    app.instance = instance;
    app.windowClass = windowClass;
    // No WM_CLIENT_MACHINE (or not a plain string): taken as this host's.
    const QByteArray machine = property(window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, clientMachineLongs);
    if (!machine.isEmpty() && !sameHost(machine, QSysInfo::machineHostName()))
        return app;
    const QByteArray pid = property(window, m_pidAtom, XCB_ATOM_CARDINAL, 1);
    if (pid.size() == sizeof(quint32)) {
        quint32 value = 0;
        std::memcpy(&value, pid.constData(), sizeof value);
        app.pid = value;
        // Unreadable for another user's process: the class alone names it then.
        app.executable = QFileInfo(QStringLiteral("/proc/%1/exe").arg(value)).symLinkTarget();
    }
    return app;
}

void X11ActiveWindowWatcher::report()
{
    if (!m_connection || xcb_connection_has_error(m_connection))
        return;
    const QByteArray active = property(m_root, m_activeAtom, XCB_ATOM_WINDOW, 1);
    quint32 window = 0;
    if (active.size() == sizeof(quint32))
        std::memcpy(&window, active.constData(), sizeof window);
    if (window == m_reported)
        return;
    m_reported = window;
    emit activated(window ? identityOf(window) : AppIdentity{});
}

void X11ActiveWindowWatcher::drain()
{
    if (!m_connection)
        return;
    // Replies waited for in report() may bring events with them; they are
    // queued inside xcb, so the loop runs until none is left.
    for (;;) {
        bool changed = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
                changed |= notify->window == m_root && notify->atom == m_activeAtom;
            }
            std::free(event);
        }
        if (!changed)
            break;
        report();
    }
    // The server went away: nothing more will come.
    if (xcb_connection_has_error(m_connection) && m_notifier)
        m_notifier->setEnabled(false);
}
