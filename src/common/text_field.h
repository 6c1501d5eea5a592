#pragma once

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

    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    void setText(QString &&text) { m_text = std::move(text); }
    void clear() { m_text.clear(); }

    // Keeps the widget hidden whatever its parent does.
    void setVisible(bool) override { QWidget::setVisible(false); }

private:
    QString m_text;
};
