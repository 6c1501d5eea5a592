#pragma once

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// What a registry said of a taken name's life: when it was registered, until
// when it is paid, when it frees, who keeps it and the states it is in.
// Dates are the registry's own day (Moscow's for .ru, .su and .рф); a date a
// reply did not give, or gave in a form not read, is null: never guessed.
//
// Two kinds of release date are never confused. A name on its way out (its
// paid term over at .ru, .su and .рф, or "pending delete" / "redemption
// period") frees on the registry's own date, or, lacking one, about 35 days
// after it entered redemption and 5 after it entered pending delete: an
// estimate. Any other name frees only if its owner does not renew it, on the
// day the registry names for that ("free-date").
struct NameDates
{
    QDate created;
    QDate paidTill;   // paid till, expires
    QDate freeDate;   // the day it frees if not renewed (.ru, .su, .рф)
    QDate deletion;   // the registry's deletion date for a name on its way out
    QDate stateSince; // when it entered its present state (RDAP "last changed")
    QStringList states; // as the registry writes them
    QString registrar;
    bool paidTillFrees = false; // its paid term over, the name is on its way out (.ru, .su, .рф)

    static constexpr int kMaxText = 100; // printable characters of a registrar or a state
    static constexpr int kMaxStates = 8;
    static constexpr int kRedemptionDays = 35;
    static constexpr int kPendingDeleteDays = 5;

    bool isEmpty() const;
    bool operator==(const NameDates &) const = default;

    enum class Kind { None, Renewable, Leaving };
    struct Release
    {
        Kind kind = Kind::None;
        QDate date;          // null: on its way out, no date known
        bool estimate = false;
    };
    // When it frees, as it stands on `today`.
    Release release(const QDate &today) const;
    bool inRedemption() const;
    bool pendingDelete() const;

    // "освобождается 15.01.2027", "освобождается примерно 15.01.2027",
    // "может освободиться 15.01.2027, если не продлят"; empty when nothing is known.
    QString releaseWords(const QDate &today) const;
    // The states in words ("в периоде выкупа, ожидает удаления"), joined.
    QString stateWords() const;
    // Orders names by release, with the date: on their way out with a date
    // known 0, without one 1, free only if not renewed 2, the rest 3.
    static int rank(const Release &release);
    // On its way out within `days` of `today` (a date passed counts).
    bool leavingWithin(const QDate &today, int days) const;
    static constexpr int kSoonDays = 30;

    // Everything known, a line each, for a tooltip.
    QStringList lines(const QDate &today) const;

    // Stored with a name's evidence; a value that doesn't read is left out.
    QJsonObject toJson() const;
    static NameDates fromJson(const QJsonObject &object);
    QString toText() const;                      // compact JSON, empty when isEmpty()
    static NameDates fromText(const QString &text);

    // Text from a reply made fit to keep: controls and direction marks out,
    // blanks run together, at most kMaxText characters.
    static QString cleanText(QStringView text);
};
