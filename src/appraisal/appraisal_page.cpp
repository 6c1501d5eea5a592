#include "appraisal/appraisal_page.h"

#include "common/page_text.h"
#include "report/fragments.h"
#include "report/rating.h"
#include "report/report_page.h"

using namespace Qt::StringLiterals;

namespace AppraisalPage {

QByteArray build(const QByteArray &head, const QByteArray &tail, const QStringList &names,
                 const QString &programFolder)
{
    const Fragments::Encoded &f = Fragments::encoded();
    PageText page;
    page.reserve(head.size() + tail.size() + 1024 + names.size() * (260 + programFolder.size()));
    page << head << f.st1;
    for (const QString &name : names) {
        const Rating::Result r = Rating::rate(name);
        page << f.sss1 << ReportPage::escape(name) << f.sss2;
        page << f.sss1 << f.rei1 << ReportPage::gaugeAddress(programFolder, r.picture) << f.rei2
             << QByteArrayView("<br>") << r.rating << f.sss2;
        page << QByteArrayView("</td></tr>");
    }
    page << f.et1 << tail;
    return page.take();
}

} // namespace AppraisalPage
