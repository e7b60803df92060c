// Faults the fuzz targets found, one case each; the inputs that found them
// are kept in fuzz/corpus as well.
#include "TestFiles.h"
#include "model/TLngProjectDB.h"
#include "storage/TGenericXMLParserUTF8.h"
#include "storage/TLngProjectReader.h"
#include "storage/TLngProjectWriter.h"

using namespace Qt::StringLiterals;

namespace {

// U+FEFF at the start of a stored text is a character like any other, not a
// byte-order mark to drop when the text is read back.
TEST(FuzzFindings, ALeadingByteOrderMarkIsText)
{
    QTemporaryDir Dir;
    const QString File = Dir.filePath(u"p.LngProject"_s);
    const QStringList Texts{u"\ufeff"_s, u"\ufeff\ufeffxA"_s, u"\ufeff&lt;"_s, u"a\ufeff"_s};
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
    Store.WriteString(u"E"_s, u"V"_s, u"\ufeffxA"_s);
    EXPECT_EQ(Store.ReadInteger(u"E"_s, u"V"_s, -7), -7);
}

} // namespace
