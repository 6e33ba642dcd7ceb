#pragma once
// Records what the code under test logs while the object lives, from any
// thread: each message's type, category and text. With Echo::Yes the messages
// still reach the previous handler (the test's output) too. One log at a time.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace support {

class MessageLog {
public:
    enum class Echo { No, Yes };

    explicit MessageLog(Echo echo = Echo::No);
    ~MessageLog();

    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    // The texts of every message, in order.
    QStringList texts() const;
    // The texts of the qDebug() and qCDebug() messages only.
    QStringList debugTexts() const;
    // Every message as "category: text".
    QStringList lines() const;

private:
    struct Entry {
        QtMsgType type;
        QString category;
        QString text;
    };
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text);

    QList<Entry> entries;
    QtMessageHandler previous = nullptr;
    Echo echo;
};

}  // namespace support
