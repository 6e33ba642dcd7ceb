/*
 * Turns the stored name list into rows and finds a row by typed word or by profile number.
 * profileRows looks each number up with rowOfNumber among the rows gathered so far, so the first
 * entry with a number wins. Rows keep the stored order, so a row's index and its profile number
 * can differ.
 */
#include "ProfileRows.h"

#include <QRegularExpression>

namespace control {

namespace {
constexpr int maxRows = 6;
const QLatin1String placeholder("loadermorvik");
}  // namespace

QList<ProfileRow> profileRows(const QVariantList &stored)
{
    QStringList entries;
    for (const QVariant &entry : stored)
        entries << entry.toString();
    if (entries.size() == 2 && entries[1] == placeholder)
        entries.removeLast();
    QList<ProfileRow> rows;
    for (const QString &entry : entries) {
        if (entry.isEmpty())
            continue;
        const QChar last = entry.back();
        const int number = last >= QLatin1Char('0') && last <= QLatin1Char('9') ? last.unicode() - '0' : -1;
        if (number < 0 || number >= maxRows || rowOfNumber(rows, number))
            continue;
        // "Game2" becomes the name "Game" with number 2.
        rows << ProfileRow{entry.chopped(1), number};
    }
    if (rows.isEmpty())
        rows << ProfileRow{QStringLiteral("Standard"), 0};
    return rows;
}

std::optional<qsizetype> rowNamed(const QList<ProfileRow> &rows, const QString &word)
{
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i].name == word)
            return i;
    static const QRegularExpression position(QStringLiteral("^[1-9][0-9]{0,2}$"));
    // At most three digits match, so toInt cannot overflow; "2" gives index 1.
    if (position.match(word).hasMatch() && word.toInt() <= rows.size())
        return word.toInt() - 1;
    return std::nullopt;
}

std::optional<qsizetype> rowOfNumber(const QList<ProfileRow> &rows, int number)
{
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i].number == number)
            return i;
    return std::nullopt;
}

}  // namespace control
