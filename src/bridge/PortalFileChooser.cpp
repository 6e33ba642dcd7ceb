/*
 * Shows a file dialog through the desktop portal on D-Bus and waits for the user's choice. The
 * portal answers in two steps: the method call returns a request object's path, and the choice
 * comes later as that object's Response signal. choose therefore subscribes first, sends the call,
 * and runs a local event loop until ResponseWaiter has the answer or the call fails. The streaming
 * operators give the file filters their D-Bus form and must be registered before a call carries
 * them.
 */
#include "PortalFileChooser.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QEventLoop>
#include <QGuiApplication>
#include <QList>
#include <QPair>
#include <QRandomGenerator>
#include <QUrl>
#include <QWidget>
#include <QWindow>

namespace {

// The portal's filter: a name and its patterns, each (0 = glob, pattern).
struct PortalFilter {
    QString name;
    QList<QPair<uint, QString>> patterns;
};
using PortalFilters = QList<PortalFilter>;

}  // namespace

// The macro specializes a Qt template and has to stand at global scope, which is why the unnamed
// namespace is closed above and reopened below.
Q_DECLARE_METATYPE(PortalFilter)
Q_DECLARE_METATYPE(PortalFilters)

namespace {

QDBusArgument &operator<<(QDBusArgument &argument, const PortalFilter &filter)
{
    argument.beginStructure();
    argument << filter.name;
    // The element type is named up front because the array's signature must be known even when
    // there are no patterns.
    argument.beginArray(qMetaTypeId<QPair<uint, QString>>());
    for (const auto &pattern : filter.patterns) {
        argument.beginStructure();
        argument << pattern.first << pattern.second;
        argument.endStructure();
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

// Mirrors operator<< step by step: both must visit name, array and pairs in the same order.
// Registering the type with Qt D-Bus needs both directions, even though this file only sends
// filters.
const QDBusArgument &operator>>(const QDBusArgument &argument, PortalFilter &filter)
{
    argument.beginStructure();
    argument >> filter.name;
    argument.beginArray();
    filter.patterns.clear();
    while (!argument.atEnd()) {
        QPair<uint, QString> pattern;
        argument.beginStructure();
        argument >> pattern.first >> pattern.second;
        argument.endStructure();
        filter.patterns << pattern;
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

void registerTypes()
{
    // The initializer of a static local runs once, so repeated calls register nothing again.
    static const bool registered = [] {
        qDBusRegisterMetaType<QPair<uint, QString>>();
        qDBusRegisterMetaType<PortalFilter>();
        qDBusRegisterMetaType<PortalFilters>();
        return true;
    }();
    Q_UNUSED(registered);
}

// "x11:<window id in hex>" lets the portal place its dialog over ours; other
// window systems need an exported handle, and an empty text is allowed.
QString parentWindowId(QWidget *parent)
{
    if (!parent || QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    return QStringLiteral("x11:") + QString::number(parent->window()->winId(), 16);
}

// The request's object path the portal will use for this token, known before
// the call so that its answer cannot arrive before we listen.
QString requestPath(const QDBusConnection &bus, const QString &token)
{
    // A unique bus name such as ":1.42" loses its colon and has its dots replaced, giving "1_42"
    // as the path element.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

// Receives the Request object's Response signal.
class ResponseWaiter : public QObject {
    Q_OBJECT
public:
    // Starts as 2, the code choose treats as a failure, so a wait without an answer is not taken
    // for a choice.
    uint response = 2;
    QVariantMap results;
    bool answered = false;
    QEventLoop loop;

public slots:
    void onResponse(uint code, const QVariantMap &values)
    {
        response = code;
        results = values;
        // Set apart from the loop's end, because a failed call also quits the loop; choose tells
        // the two cases apart by this flag.
        answered = true;
        loop.quit();
    }
};

QVariantMap options(const PortalFileChooser::Request &request, const QString &token)
{
    QVariantMap map;
    map.insert(QStringLiteral("handle_token"), token);
    map.insert(QStringLiteral("modal"), true);
    PortalFilter filter{request.filterName, {{0u, request.filterPattern}}};
    map.insert(QStringLiteral("filters"), QVariant::fromValue(PortalFilters{filter}));
    map.insert(QStringLiteral("current_filter"), QVariant::fromValue(filter));
    if (!request.folder.isEmpty()) {
        // A byte string ending in a null byte, as the portal expects paths.
        QByteArray folder = request.folder.toUtf8();
        // The null must be part of the array's size to be sent; the terminator QByteArray keeps
        // for itself is not counted.
        folder.append('\0');
        map.insert(QStringLiteral("current_folder"), folder);
    }
    return map;
}

}  // namespace

PortalFileChooser::PortalFileChooser(const QDBusConnection &connection)
    : bus(connection)
{
}

bool PortalFileChooser::available() const
{
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QString name = QLatin1String(service);
    if (bus.interface()->isServiceRegistered(name))
        return true;
    // The portal may not be running yet but still be startable by the bus on the first call, so a
    // name that is only activatable counts as available.
    const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(name);
}

PortalFileChooser::Result PortalFileChooser::choose(const Request &request, QWidget *parent) const
{
    Result result;
    if (!available())
        return result;
    registerTypes();
    // A fresh token for each call gives each request its own path, so the answer to one dialog is
    // not taken for another's.
    const QString token = QStringLiteral("qx4_%1").arg(QRandomGenerator::global()->generate());
    ResponseWaiter waiter;
    const QString expected = requestPath(bus, token);
    // connect and disconnect are not const, so this const method works on a copy, which refers to
    // the same underlying connection.
    QDBusConnection connection = bus;
    connection.connect(QLatin1String(service), expected, QStringLiteral("org.freedesktop.portal.Request"),
                       QStringLiteral("Response"), &waiter, SLOT(onResponse(uint, QVariantMap)));

    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(service), QLatin1String(path),
                                                       QLatin1String(interface),
                                                       request.save ? QStringLiteral("SaveFile")
                                                                    : QStringLiteral("OpenFile"));
    call << parentWindowId(parent) << request.title << options(request, token);
    // Asynchronous, so that a portal answering from this very process (tests)
    // and the window's repaints keep running while the user chooses.
    QDBusPendingReply<QDBusObjectPath> reply = connection.asyncCall(call);
    QDBusPendingCallWatcher watcher(reply);
    QString listened = expected;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &waiter.loop, [&](QDBusPendingCallWatcher *w) {
        if (w->isError()) {
            // A failed call brings no Response signal; without this quit the loop would wait for
            // ever.
            waiter.loop.quit();
            return;
        }
        // Portals older than the handle token answer on a path of their own.
        const QString handle = QDBusPendingReply<QDBusObjectPath>(*w).value().path();
        // When the returned path differs from the predicted one, the signal is awaited there as
        // well. The path is remembered in listened so that the subscription can be removed later.
        if (handle != expected && !waiter.answered) {
            connection.connect(QLatin1String(service), handle, QStringLiteral("org.freedesktop.portal.Request"),
                               QStringLiteral("Response"), &waiter, SLOT(onResponse(uint, QVariantMap)));
            listened = handle;
        }
    });
    // quit has no effect on a loop that has not started, so an answer already received must skip
    // exec.
    if (!waiter.answered)
        waiter.loop.exec();
    // The waiter lives on this stack frame, so its subscriptions end here. Usually both paths are
    // equal and the second disconnect finds nothing left to remove.
    for (const QString &requestObject : {expected, listened})
        connection.disconnect(QLatin1String(service), requestObject, QStringLiteral("org.freedesktop.portal.Request"),
                              QStringLiteral("Response"), &waiter, SLOT(onResponse(uint, QVariantMap)));

    // These cases return result with its initial outcome, just as when no portal is available; a
    // cancel by the user (code 1) is reported separately.
    if (!waiter.answered || reply.isError() || waiter.response == 2)
        return result;
    if (waiter.response == 1) {
        result.outcome = Outcome::Cancelled;
        return result;
    }
    const QStringList uris = waiter.results.value(QStringLiteral("uris")).toStringList();
    const QString file = uris.isEmpty() ? QString() : QUrl(uris.first()).toLocalFile();
    result.outcome = file.isEmpty() ? Outcome::Cancelled : Outcome::Chosen;
    result.fileName = file;
    return result;
}

#include "PortalFileChooser.moc"
