/*
 * Collects messages through Qt's process-wide message handler, which the constructor installs and
 * the destructor puts back. The static handler finds the live object through a file-level pointer.
 * One mutex guards that pointer and the entries, since logging threads and readers can overlap.
 */
#include "support/MessageLog.h"

#include <QMutex>
#include <QMutexLocker>

namespace support {

namespace {

// The handler is a plain function: it finds the live log here.
QMutex mutex;
MessageLog *current = nullptr;

}  // namespace

MessageLog::MessageLog(Echo echo) : echo(echo)
{
    QMutexLocker lock(&mutex);
    current = this;
    previous = qInstallMessageHandler(&MessageLog::handle);
}

MessageLog::~MessageLog()
{
    QMutexLocker lock(&mutex);
    qInstallMessageHandler(previous);
    current = nullptr;
}

QStringList MessageLog::texts() const
{
    QMutexLocker lock(&mutex);
    QStringList out;
    for (const Entry &e : entries)
        out << e.text;
    return out;
}

QStringList MessageLog::debugTexts() const
{
    QMutexLocker lock(&mutex);
    QStringList out;
    for (const Entry &e : entries)
        if (e.type == QtDebugMsg)
            out << e.text;
    return out;
}

QStringList MessageLog::lines() const
{
    QMutexLocker lock(&mutex);
    QStringList out;
    for (const Entry &e : entries)
        out << e.category + QStringLiteral(": ") + e.text;
    return out;
}

void MessageLog::handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    QtMessageHandler echoTo = nullptr;
    {
        QMutexLocker lock(&mutex);
        // A thread may already be inside the handler when the destructor clears the pointer; its
        // message is dropped.
        if (!current)
            return;
        current->entries.append({type, QString::fromLatin1(context.category), text});
        if (current->echo == Echo::Yes)
            echoTo = current->previous;
    }
    // Runs outside the lock, so slow output doesn't hold up other logging threads or the readers.
    if (echoTo)
        echoTo(type, context, text);
}

}  // namespace support
