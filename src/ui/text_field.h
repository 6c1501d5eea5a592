#pragma once

#include "common/cp1251.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

// A working text field that no one sees: the page source and page text of a
// window. It holds pages of many megabytes, which a visible text box would
// have to lay out for nothing.
class HiddenTextField : public QWidget
{
    Q_OBJECT
public:
    explicit HiddenTextField(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        hide();
    }

    QString text() const
    {
        if (!m_page.isEmpty()) {
            m_text = decodePage(m_page);
            m_page.clear();
        }
        return m_text;
    }
    void setText(const QString &text)
    {
        m_text = text;
        m_page.clear();
    }
    // A page kept in its Windows-1251 bytes, read back as text on demand.
    void setPage(const QByteArray &page)
    {
        m_page = page;
        m_text.clear();
    }
    void clear()
    {
        m_text.clear();
        m_page.clear();
    }

    // Keeps the widget hidden whatever its parent does.
    void setVisible(bool) override { QWidget::setVisible(false); }

private:
    static QString decodePage(const QByteArray &page) { return Cp1251::decode(page); }

    mutable QString m_text;
    mutable QByteArray m_page;
};
