#include "report/fragments.h"

#include "common/cp1251.h"

namespace Fragments {

#define TARVELIN_FRAGMENT(name, text) \
    const QString &name() \
    { \
        static const QString value = QString::fromUtf16(text); \
        return value; \
    }

TARVELIN_FRAGMENT(sTABLE,
        u"\t\t<table \r\n"
        u"border=\"1\" width=\"100%\" \r\n"
        u"style=\"border-style: dotted; \r\n"
        u"border-width: 0px\">\r\n"
        u"\t\t\t\r\n"
        u"<tr>\r\n"
        u"\t\t\t\t\r\n"
        u"<td style=\"border: 1px dotted \r\n"
        u"#000000\" align=\"center\" \r\n"
        u"width=\"157\">\r\n"
        u"\t\t\t\t\r\n"
        u"<b><font size=\"4\">Доменное \r\n"
        u"имя</font></b></td>\r\n"
        u"\t\t\t\t\r\n"
        u"<td style=\"border: 1px dotted \r\n"
        u"#000000\" align=\"center\" \r\n"
        u"width=\"101\">\r\n"
        u"\t\t\t\t\r\n"
        u"<b><font \r\n"
        u"size=\"4\">Значение</font></b\r\n"
        u"></td>\r\n"
        u"\t\t\t\t\r\n"
        u"<td style=\"border: 1px dotted \r\n"
        u"#000000\" align=\"center\" \r\n"
        u"width=\"179\">\r\n"
        u"\t\t\t\t\r\n"
        u"<b><font \r\n"
        u"size=\"4\">Рейтинг</font></b>\r\n"
        u"</td>\r\n"
        u"\t\t\t\t\r\n"
        u"\r\n"
        u"<td style=\"border: 1px dotted \r\n"
        u"#000000\" align=\"center\"><b>\t\t\r\n"
        u"<font \r\n"
        u"size=\"4\">History</font></b><td style=\"border: 1px dotted \r\n"
        u"#000000\" align=\"center\"><b>\t\t\r\n"
        u"<font \r\n"
        u"size=\"4\">тИЦ</font></b></td\r\n"
        u">\r\n"
        u"\r\n"
        u"<td style=\"border: 1px dotted \r\n"
        u"#000000\" align=\"center\"><b>PR</b></td>\r\n"
        u"\t\t\t\r\n"
        u"<td style=\"border: 1px dotted \r\n"
        u"#000000\" align=\"center\"><b>\r\n"
        u"\t\t\t\t\r\n"
        u"<font \r\n"
        u"size=\"4\">Регистрация/Whois\r\n"
        u"</font></b></td>\r\n"
        u"\t\t\t\r\n"
        u"</tr>\r\n")

TARVELIN_FRAGMENT(s1,
        u"\t\t\t\t<td style=\"border: 1px dotted #000000\" width=\"157\" align=\"center\">\r\n"
        u"\t\t\t\t<p style=\"margin-top: 0; margin-bottom: 0\"><span lang=\"en-us\">\r\n")

TARVELIN_FRAGMENT(s11,
        u"</span></td>\r\n")

TARVELIN_FRAGMENT(s2,
        u"<td style=\"border: 1px dotted #000000\" width=\"101\" align=\"center\">\r\n"
        u"\t\t\t\t<p style=\"margin-top: 0; margin-bottom: 0\">\r\n"
        u"\t\t\t\t<font color=\"#008000\">\r\n")

TARVELIN_FRAGMENT(s22,
        u"</font></td>\r\n")

TARVELIN_FRAGMENT(s3,
        u"<td style=\"border: 1px dotted \r\n"
        u"#000000\" align=\"center\" \r\n"
        u"width=\"179\">\r\n"
        u"\t\t\t\r\n"
        u"\t<p \r\n"
        u"style=\"margin-top: 0; \r\n"
        u"margin-bottom: \r\n"
        u"0\">&nbsp;<img border=\"0\" \r\n"
        u"src=\"\r\n")

TARVELIN_FRAGMENT(s33,
        u"\"></p><p style=\"margin-top: 0; \r\n"
        u"margin-bottom: 0\"><span \r\n"
        u"lang=\"en-us\">\r\n")

TARVELIN_FRAGMENT(s4,
        u"</span></td>\r\n"
        u"\t\t\t\r\n"
        u"\t<td style=\"border: \r\n"
        u"1px dotted #000000\" \r\n"
        u"align=\"center\">\r\n"
        u"\t\t\t\r\n"
        u"\t<p \r\n"
        u"style=\"margin-top: 0; \r\n"
        u"margin-bottom: 0\">\r\n"
        u"\t\t\t\r\n"
        u"\t<a href=\"\r\n")

TARVELIN_FRAGMENT(s44,
        u"\">Зарегистрировать</a></td></tr>\r\n")

TARVELIN_FRAGMENT(s4_4,
        u"\">WHOIS</a></\r\n"
        u"td></tr>\r\n")

TARVELIN_FRAGMENT(st1,
        u"\t\t<table \r\n"
        u"border=\"1\" width=\"100%\" \r\n"
        u"style=\"border-style: dotted; \r\n"
        u"border-width: 0px\">\r\n"
        u"\t\t\t\r\n"
        u"<tr>\r\n"
        u"\t\t\t\t\r\n"
        u"<td style=\"border: 1px dotted \r\n"
        u"#000000\" align=\"center\" \r\n"
        u"width=\"157\">\r\n"
        u"\t\t\t\t\r\n"
        u"<b><font size=\"4\">Доменное \r\n"
        u"имя</font></b></td>\r\n"
        u"\t\t\t\t\r\n"
        u"<td style=\"border: 1px dotted \r\n"
        u"#000000\" align=\"center\" \r\n"
        u"width=\"179\">\r\n"
        u"\t\t\t\t\r\n"
        u"<b><font \r\n"
        u"size=\"4\">Рейтинг</font></b>\r\n"
        u"</td>\r\n"
        u"</tr>\t\r\n")

TARVELIN_FRAGMENT(sss1,
        u"<td style=\"border: 1px dotted \r\n"
        u"#000000\" align=\"center\" \r\n"
        u"width=\"179\">\r\n")

TARVELIN_FRAGMENT(sss2,
        u"</td>\r\n")

TARVELIN_FRAGMENT(rei1,
        u"<img border=\"0\"  src=\"")

TARVELIN_FRAGMENT(rei2,
        u"\">")

TARVELIN_FRAGMENT(et1,
        u"\t\t</table>\r\n")

#undef TARVELIN_FRAGMENT

const Encoded &encoded()
{
    static const Encoded bytes{Cp1251::encode(sTABLE()), Cp1251::encode(s1()), Cp1251::encode(s11()), Cp1251::encode(s2()), Cp1251::encode(s22()), Cp1251::encode(s3()), Cp1251::encode(s33()), Cp1251::encode(s4()), Cp1251::encode(s44()), Cp1251::encode(s4_4()), Cp1251::encode(st1()), Cp1251::encode(sss1()), Cp1251::encode(sss2()), Cp1251::encode(rei1()), Cp1251::encode(rei2()), Cp1251::encode(et1())};
    return bytes;
}

} // namespace Fragments
