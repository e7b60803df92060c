// Fuzz target: the paragraph-marker conversions on arbitrary texts.
//
// ParaMarkersToBreaks is compared with a plain six-pass version written from
// its rules; its result never holds a line feed or a marker. A stored text
// without line feed and without "#PARA" (in any ASCII letter case) survives
// BreaksToParaMarkers followed by ParaMarkersToBreaks unchanged, and so does
// every text ParaMarkersToBreaks produces.
#include "FuzzSupport.h"

#include "model/ParaMarkers.h"

namespace {

char16_t FoldAscii(char16_t C)
{
    return (C >= u'a' && C <= u'z') ? char16_t(C - u'a' + u'A') : C;
}

// Every occurrence of Pattern, left to right without overlap, ASCII letters
// compared without case.
std::u16string ReplaceAll(const std::u16string &Text, std::u16string_view Pattern, std::u16string_view By)
{
    std::u16string Out;
    size_t I = 0;
    while (I < Text.size()) {
        bool Match = I + Pattern.size() <= Text.size();
        for (size_t K = 0; Match && K < Pattern.size(); ++K)
            Match = FoldAscii(Text[I + K]) == Pattern[K];
        if (Match) {
            Out += By;
            I += Pattern.size();
        } else {
            Out += Text[I++];
        }
    }
    return Out;
}

std::u16string ReferenceToBreaks(std::u16string Text)
{
    Text = ReplaceAll(Text, u"\r", u"");
    Text = ReplaceAll(Text, u"\n", u"");
    for (std::u16string_view Marker : {u" #PARA ", u"#PARA ", u" #PARA", u"#PARA"})
        Text = ReplaceAll(Text, Marker, u"\r");
    return Text;
}

bool HasMarker(const QString &Text)
{
    const std::u16string Plain = Text.toStdU16String();
    return ReplaceAll(Plain, u"#PARA", u"") != Plain;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QString Text = InputText(Data, Size);

    const QString Stored = ParaMarkersToBreaks(Text);
    FUZZ_CHECK(Stored.toStdU16String() == ReferenceToBreaks(Text.toStdU16String()), Text);
    FUZZ_CHECK(!Stored.contains(u'\n') && !HasMarker(Stored), Text);
    FUZZ_CHECK(ParaMarkersToBreaks(BreaksToParaMarkers(Stored)) == Stored, Text);

    const QString Shown = BreaksToParaMarkers(Text);
    FUZZ_CHECK(!Shown.contains(u'\r') && Shown.size() == Text.size() + 6 * Text.count(u'\r'), Text);
    if (!Text.contains(u'\n') && !HasMarker(Text))
        FUZZ_CHECK(ParaMarkersToBreaks(Shown) == Text, Text);
    return 0;
}
