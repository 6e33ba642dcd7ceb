#pragma once
// Stands in for the bridge ("ui_View") and the window controller ("ui_Ctl")
// in scene tests: answers what the root asks and records every call.

#include <QObject>
#include <QStringList>
#include <QVariant>

class FakeView : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)
    Q_PROPERTY(QString lang MEMBER lang)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY callsChanged)
public:
    QStringList calls() const { return log; }
    bool isEnabled() const { return enabled; }
    QString lang = QStringLiteral("English");

public slots:
    void clear()
    {
        log.clear();
        emit callsChanged();
    }
    // ui_View
    QVariant getLang() { return note(QStringLiteral("getLang"), lang); }
    QVariant getProfile() { return note(QStringLiteral("getProfile"), QStringLiteral("3")); }
    void ui_02H_SetCurrentProfile(int profile) { note(QStringLiteral("ui_02H_SetCurrentProfile %1").arg(profile)); }
    void mouseReadProfile(uint profileNo) { note(QStringLiteral("mouseReadProfile %1").arg(profileNo)); }
    QStringList getGlobalStrings(QVariant type, QString langCode)
    {
        note(QStringLiteral("getGlobalStrings %1 %2").arg(type.toInt()).arg(langCode));
        return {QStringLiteral("group %1").arg(type.toInt())};
    }
    void setEnabled(bool on)
    {
        enabled = on;
        note(on ? QStringLiteral("setEnabled true") : QStringLiteral("setEnabled false"));
    }
    void openUpdateExe() { note(QStringLiteral("openUpdateExe")); }
    // ui_Ctl
    void onMinimize() { note(QStringLiteral("onMinimize")); }
    void onClose() { note(QStringLiteral("onClose")); }
    void onXChanged(int x) { note(QStringLiteral("onXChanged %1").arg(x)); }
    void onYChanged(int y) { note(QStringLiteral("onYChanged %1").arg(y)); }

signals:
    void callsChanged();

private:
    QVariant note(const QString &call, const QVariant &result = {})
    {
        log << call;
        emit callsChanged();
        return result;
    }
    QStringList log;
    bool enabled = true;
};
