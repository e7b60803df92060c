// The replacement passes of ParaMarkersToBreaks each scan left to right
// without overlap, longest form first; the order matters ("a #PARA #PARA b"
// gives two CRs with no blank between them), so they stay separate passes.
#include "ParaMarkers.h"

#include "AsciiText.h"

QString BreaksToParaMarkers(const QString &Text)
{
    if (!Text.contains(u'\r'))
        return Text;
    QString Out = Text;
    Out.replace(QChar(u'\r'), QStringLiteral(" #PARA "));
    return Out;
}

QString ParaMarkersToBreaks(const QString &Text)
{
    QString Out = Text;
    Out.remove(QChar(u'\r'));
    Out.remove(QChar(u'\n'));
    if (!Out.contains(u'#'))
        return Out;
    const QStringView Break(u"\r");
    ReplaceAllAsciiFolded(Out, u" #PARA ", Break);
    ReplaceAllAsciiFolded(Out, u"#PARA ", Break);
    ReplaceAllAsciiFolded(Out, u" #PARA", Break);
    ReplaceAllAsciiFolded(Out, u"#PARA", Break);
    return Out;
}
