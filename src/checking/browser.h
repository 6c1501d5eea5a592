#pragma once

#include <QObject>
#include <QString>

// How a load ended. Only a whole answer can prove anything about a name.
enum class Delivery {
    Whole,     // HTTP 200, the body complete, on the host that was asked
    HttpError, // the server answered with a status other than 200
    Broken,    // no whole answer: refused, reset, timed out, cut, redirected away
};

// One load, from the navigate that started it to its end.
struct PageLoad
{
    quint64 id = 0;       // what navigate() returned for it
    QString address;      // the address asked for
    QString finalAddress; // where the answer came from, after redirects
    Delivery delivery = Delivery::Broken;
    int status = 0;           // the HTTP status, 0 when none came
    int retryAfterSeconds = -1; // a Retry-After the server sent, -1 when none
    QString reason;           // why a broken load broke, in words for the user
    QString markup;           // the page as text (for a broken load, the browser's own page)
};

// What the program asks of a web browser: load an address (returning at
// once), tell when a page has arrived, and give that page and how its load
// ended.
class Browser : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts a load; the number names it in the page that arrives.
    virtual quint64 navigate(const QString &address) = 0;
    // The page that arrived last.
    virtual const PageLoad &page() const = 0;
    QString markup() const { return page().markup; }
    virtual QString locationUrl() const = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void reload() = 0;

signals:
    // Raised on arrival at a page (a page with frames may raise it again).
    void navigateComplete();
    void statusTextChange(const QString &text);
};
