// Faults the fuzz targets found, one case each; the inputs that found them
// are kept in fuzz/corpus as well.
#include "model/TLngProjectDB.h"
#include "storage/TGenericXMLParserUTF8.h"
#include "storage/TLngProjectReader.h"
#include "storage/TLngProjectWriter.h"
#include "TestFiles.h"

namespace {

// U+FEFF at the start of a stored text is a character like any other, not a
// byte-order mark to drop when the text is read back.
TEST(FuzzFindings, ALeadingByteOrderMarkIsText)
{
    QTemporaryDir Dir;
    const QString File = Dir.filePath(u"p.LngProject"_qs);
    const QStringList Texts{u"\ufeff"_qs, u"\ufeff\ufeffxA"_qs, u"\ufeff&lt;"_qs, u"a\ufeff"_qs};
    TLngProjectDB DB;
    DB.SetLangAuthor(Texts[0]);
    for (const QString &Text : Texts)
        DB.AddValue(Text, Text, Text, Text, 1, 2, false, TLngFlags());
    TLngProjectWriter().SaveProjectDB(File, DB);
    TLngProjectDB Loaded;
    TLngProjectReader().LoadProjectDB(File, Loaded);
    EXPECT_EQ(Loaded.LangAuthor(), Texts[0]);
    ASSERT_EQ(Loaded.GroupCount(), Texts.size());
    for (int G = 0; G < Loaded.GroupCount(); ++G) {
        EXPECT_EQ(Loaded.GetValue(G)->GroupName, Texts[G]);
        EXPECT_EQ(Loaded.GetValue(G, 0)->OValue, Texts[G]);
        EXPECT_EQ(Loaded.GetValue(G, 0)->TValue, Texts[G]);
        EXPECT_EQ(Loaded.GetValue(G, 0)->Comment, Texts[G]);
    }

    // A number behind the mark is no number.
    TGenericXMLParserUTF8 Store;
    Store.WriteString(u"E"_qs, u"V"_qs, u"\ufeffxA"_qs);
    EXPECT_EQ(Store.ReadInteger(u"E"_qs, u"V"_qs, -7), -7);
}

} // namespace
