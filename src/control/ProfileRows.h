#pragma once
// The profiles as the profile page lists them, read from the stored name
// list: each entry is a name followed by its profile number as one digit; a
// one-entry list is stored with the placeholder "loadermorvik" after it.
// Entries with a number outside 0 to 5, or a number already listed, are
// skipped, and an empty list stands for the one profile "Standard", number 0,
// as on the page.

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace control {

struct ProfileRow {
    QString name;
    int number = 0;  // the profile's settings slot, 0 to 5
    bool operator==(const ProfileRow &) const = default;
};

QList<ProfileRow> profileRows(const QVariantList &stored);

// The row a command-line word names: a row of exactly that name first, then
// the row at that position on the page counting from 1. Nothing when neither.
std::optional<qsizetype> rowNamed(const QList<ProfileRow> &rows, const QString &word);
// The row of a profile number, if listed.
std::optional<qsizetype> rowOfNumber(const QList<ProfileRow> &rows, int number);

}  // namespace control
