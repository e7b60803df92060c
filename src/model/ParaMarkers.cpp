// The replacement passes of ParaMarkersToBreaks each scan left to right
// without overlap, longest form first; the order matters ("a #PARA #PARA b"
// gives two CRs with no blank between them), so they stay separate passes.
#include "ParaMarkers.h"

#include "AsciiText.h"

#include <algorithm>

QString BreaksToParaMarkers(const QString &Text)
{
    if (!Text.contains(u'\r'))
        return Text;
    QString Out = Text;
    Out.replace(QChar(u'\r'), QStringLiteral(" #PARA "));
    return Out;
}

namespace {

// The passes over one stretch of text.
void ConvertMarkers(QString &Text)
{
    const QStringView Break(u"\r");
    ReplaceAllAsciiFolded(Text, u" #PARA ", Break);
    ReplaceAllAsciiFolded(Text, u"#PARA ", Break);
    ReplaceAllAsciiFolded(Text, u" #PARA", Break);
    ReplaceAllAsciiFolded(Text, u"#PARA", Break);
}

// No form of the marker reaches further than one blank before its "#" and
// "PARA " after it, and a replaced marker (a CR) is part of no other form.
// So text farther than that from every "#" never changes, and no pass finds
// a match across it: the passes run on the stretches around the "#"s alone,
// with "#"s close enough for their reaches to touch taken together. A long
// text then costs one copy and a search for "#", not four passes over it.
constexpr qsizetype MarkerReach = 6;

} // namespace

QString ParaMarkersToBreaks(const QString &Text)
{
    QString Out = Text;
    Out.remove(QChar(u'\r'));
    Out.remove(QChar(u'\n'));
    qsizetype Hash = Out.indexOf(u'#');
    if (Hash < 0)
        return Out;
    const QStringView View(Out);
    QString Result;
    Result.reserve(Out.size());
    qsizetype Done = 0;
    while (Hash >= 0) {
        qsizetype Last = Hash;
        qsizetype Next = Out.indexOf(u'#', Last + 1);
        while (Next >= 0 && Next - Last <= 2 * MarkerReach) {
            Last = Next;
            Next = Out.indexOf(u'#', Last + 1);
        }
        const qsizetype Start = std::max(Done, Hash - 1);
        const qsizetype End = std::min(Out.size(), Last + MarkerReach);
        Result += View.sliced(Done, Start - Done);
        QString Stretch = View.sliced(Start, End - Start).toString();
        ConvertMarkers(Stretch);
        Result += Stretch;
        Done = End;
        Hash = Next;
    }
    Result += View.sliced(Done);
    return Result;
}
