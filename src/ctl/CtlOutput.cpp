/*
 * Turns the data object of an answer into the text that is printed. plainText picks the wording by
 * command and leaves the longer answers to statusText, listText and bindingsText, which share
 * profileText for the form of a profile. Keys that are absent read as empty text, 0 or false, so
 * nothing here fails on incomplete data. The plain texts end each line with a newline, since the
 * caller adds none.
 */
#include "CtlOutput.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace ctl {

namespace {
QString profileText(const QJsonObject &profile)
{
    // A missing "profile" key also arrives here as an empty object, so both cases print "none".
    // Otherwise number 2 and name "Game" give "2 Game".
    if (profile.isEmpty())
        return QStringLiteral("none");
    return QString::number(profile[QStringLiteral("number")].toInt()) + QLatin1Char(' ')
           + profile[QStringLiteral("name")].toString();
}

QString statusText(const QJsonObject &data)
{
    QStringList lines;
    const bool connected = data[QStringLiteral("connected")].toBool();
    lines << QStringLiteral("connected: ") + (connected ? QStringLiteral("yes") : QStringLiteral("no"));
    // The model is left out when no mouse is connected, while the profile line below is printed
    // either way.
    if (connected)
        lines << QStringLiteral("model: ") + data[QStringLiteral("model")].toString();
    lines << QStringLiteral("profile: ") + profileText(data[QStringLiteral("profile")].toObject());
    // The DPI stages, the rate and the lighting each appear only if their key is present, so an
    // absent part is not shown as 0.
    if (data.contains(QStringLiteral("dpi"))) {
        lines << QStringLiteral("dpi stages:");
        for (const QJsonValue &v : data[QStringLiteral("dpi")].toArray()) {
            const QJsonObject stage = v.toObject();
            QString line = QStringLiteral("  %1: %2 dpi")
                               .arg(stage[QStringLiteral("stage")].toInt())
                               .arg(stage[QStringLiteral("dpi")].toInt());
            // A line comes out as "  2: 1600 dpi, on, active"; whether a stage is on and whether
            // it is active are read separately.
            line += stage[QStringLiteral("enabled")].toBool() ? QStringLiteral(", on") : QStringLiteral(", off");
            if (stage[QStringLiteral("active")].toBool())
                line += QStringLiteral(", active");
            lines << line;
        }
    }
    if (data.contains(QStringLiteral("rate")))
        lines << QStringLiteral("report rate: %1 Hz").arg(data[QStringLiteral("rate")].toInt());
    if (data.contains(QStringLiteral("lighting"))) {
        const QJsonObject led = data[QStringLiteral("lighting")].toObject();
        lines << QStringLiteral("lighting: %1, level %2, colour %3")
                     .arg(led[QStringLiteral("effect")].toString())
                     .arg(led[QStringLiteral("level")].toInt())
                     .arg(led[QStringLiteral("colour")].toString());
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString listText(const QJsonObject &data)
{
    // Without profiles the text stays empty, with no heading or message in its place.
    QString text;
    for (const QJsonValue &v : data[QStringLiteral("profiles")].toArray()) {
        const QJsonObject row = v.toObject();
        text += profileText(row);
        if (row[QStringLiteral("current")].toBool())
            text += QStringLiteral(" (current)");
        text += QLatin1Char('\n');
    }
    return text;
}

QString bindingsText(const QJsonObject &data)
{
    QString text;
    for (const QJsonValue &v : data[QStringLiteral("bindings")].toArray()) {
        const QJsonObject binding = v.toObject();
        text += binding[QStringLiteral("app")].toString() + QStringLiteral(": ")
                + profileText(binding[QStringLiteral("profile")].toObject()) + QLatin1Char('\n');
    }
    return text;
}
}  // namespace

QString plainText(control::Command command, const QJsonObject &data)
{
    using control::Command;
    // Worked out once for the four commands that name a profile in their sentence; for the others
    // the value goes unused.
    const QString profile = profileText(data[QStringLiteral("profile")].toObject());
    switch (command) {
    case Command::Status:
        return statusText(data);
    case Command::ProfileList:
        return listText(data);
    case Command::Profile:
        return QStringLiteral("profile: ") + profile + QLatin1Char('\n');
    case Command::Dpi:
        return QStringLiteral("DPI stage %1: %2 dpi\n")
            .arg(data[QStringLiteral("stage")].toInt())
            .arg(data[QStringLiteral("dpi")].toInt());
    case Command::Rate:
        return QStringLiteral("report rate: %1 Hz\n").arg(data[QStringLiteral("rate")].toInt());
    case Command::Export:
        // Both values go into one arg call, which fills the places in a single pass. With two
        // chained calls, a "%2" inside a profile name would be taken for the place of the file
        // name.
        return QStringLiteral("profile %1 exported to %2\n").arg(profile, data[QStringLiteral("file")].toString());
    case Command::Import:
        return QStringLiteral("%1 imported into profile %2\n").arg(data[QStringLiteral("file")].toString(), profile);
    case Command::Bind:
        return QStringLiteral("%1 follows profile %2\n").arg(data[QStringLiteral("app")].toString(), profile);
    case Command::Unbind:
        return QStringLiteral("%1 follows no profile\n").arg(data[QStringLiteral("app")].toString());
    case Command::Bindings:
        return bindingsText(data);
    }
    // The switch has no default, so a compiler can warn when a new command lacks its text; a value
    // outside the enum ends here with empty text.
    return {};
}

QString jsonText(const QJsonObject &data)
{
    return QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Indented));
}

}  // namespace ctl
