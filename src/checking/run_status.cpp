#include "checking/run_status.h"

#include "checking/check_engine.h"
#include "checking/time_left.h"
#include "common/desktop.h"
#include "common/name_list.h"
#include "common/words.h"

using namespace Qt::StringLiterals;

QString RunStatus::idleCaption() { return u"Подбор"_s; }
QString RunStatus::runningCaption() { return u"Остановить подбор"_s; }

QString RunStatus::pagesGoneNotice()
{
    return u"Страницы регистраторов не отвечают: проверка по реестрам"_s;
}

void RunStatus::setCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    emit captionChanged(caption);
}

void RunStatus::setLabel(const QString &text)
{
    m_label = text;
    emit labelChanged();
}

void RunStatus::started(int names)
{
    m_notices.clear();
    m_reasons.clear();
    m_settledOne = false;
    // A bar takes no maximum at its minimum or below its value.
    if (names - 1 > 0 && names - 1 >= m_progressValue)
        m_progressMaximum = names - 1;
    m_label = TimeLeft::startText(names);
    m_progressShown = m_labelShown = true;
    emit progressChanged();
    emit labelChanged();
    setCaption(runningCaption());
}

void RunStatus::stopped()
{
    m_progressShown = m_labelShown = false;
    emit progressChanged();
    emit labelChanged();
    setCaption(idleCaption());
}

void RunStatus::nameSettled()
{
    // The bar counts the user's names after the run's first one.
    if (!m_settledOne) {
        m_settledOne = true;
        return;
    }
    if (m_progressValue + 1 <= m_progressMaximum) {
        ++m_progressValue;
        emit progressChanged();
    }
}

void RunStatus::timeLeft(qint64 pauseMs, double registrySeconds, int pending, bool byRegistry)
{
    QString text;
    if (pauseMs >= 0)
        text = u"Пауза: сервис ограничил частоту запросов, осталось %1 с"_s.arg((pauseMs + 999) / 1000);
    else if (byRegistry)
        text = TimeLeft::tickTextForSeconds(registrySeconds);
    else
        text = TimeLeft::tickText(pending);
    setLabel(m_notices.isEmpty() ? text : m_notices.join(u". "_s) + u". "_s + text);
}

void RunStatus::sourceOut(const QString &reason, bool pagesGone)
{
    if (!m_reasons.contains(reason))
        m_reasons.append(reason);
    // Said at once in the label, for the rest of the run: half the pace may
    // be gone. That the pages are gone goes first.
    notice(reason);
    if (pagesGone && !m_notices.contains(pagesGoneNotice()))
        m_notices.prepend(pagesGoneNotice());
}

void RunStatus::notice(const QString &text)
{
    if (m_notices.contains(text))
        return;
    m_notices.append(text);
    // Shown at once, before what the label said.
    if (m_labelShown)
        setLabel(text + u". "_s + m_label);
}

void RunStatus::listFull(const QString &list)
{
    stopped();
    m_label = u"Список «%1» заполнен (%2 имён): подбор остановлен"_s.arg(list).arg(NameList::kMaxEntries);
    m_labelShown = true;
    emit labelChanged();
}

QString RunStatus::summary(int free, int taken, int failed, const QStringList &undecided) const
{
    if (m_reasons.isEmpty())
        return {};
    // One line a reason, and the names the run could not decide.
    QStringList lines{u"Подбор завершён: свободно %1, занято %2, с ошибкой %3, не решено %4."_s.arg(free).arg(taken)
                          .arg(failed).arg(undecided.size())};
    lines += m_reasons;
    if (!undecided.isEmpty()) {
        constexpr int kShown = 5;
        QString names = undecided.mid(0, kShown).join(u", "_s);
        if (undecided.size() > kShown)
            names += u" и ещё "_s + Words::count(undecided.size() - kShown, u"имя"_s, u"имени"_s, u"имён"_s);
        lines.append(u"Остались в «Вариантах»: "_s + names);
    }
    return lines.join(u'\n');
}

void tellUser(CheckEngine &engine)
{
    QObject::connect(&engine, &CheckEngine::nothingToCheck, &engine, [] {
        DesktopServices::current().showError(u"Error"_s, u"Вы не сформировали список доменных имён"_s);
    });
    QObject::connect(&engine, &CheckEngine::summaryReady, &engine, [](const QString &text) {
        DesktopServices::current().showInformation(u"Подбор доменных имён"_s, text);
    });
}
