#pragma once

#include <QObject>
#include <QString>

// What the program asks of a web browser: load an address (returning at
// once), tell when a page has arrived, and give that page's markup as text.
class Browser : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void navigate(const QString &address) = 0;
    virtual QString markup() const = 0;
    virtual QString locationUrl() const = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void reload() = 0;

signals:
    // Raised on arrival at a page (a page with frames may raise it again).
    void navigateComplete();
    void statusTextChange(const QString &text);
};
