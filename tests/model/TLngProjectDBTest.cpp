// The project database: record order, first-match lookups and copies. The
// indexes behind the lookups must answer exactly like a walk in global order,
// so the lookups are also checked against a plain walk on a mixed project.
#include "model/TLngProjectDB.h"

#include "TestFiles.h"
#include "model/EKorlaneError.h"
#include "model/StringHash.h"

#include <atomic>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Takes the outputs of the text search. A hit gives indexes from 0 up, so a -7 still in a field
// after a failed search proves that the search left its outputs alone.
struct TFound
{
    int Group = -7;
    int Position = -7;
    int LastPos = -7;
};

// A small project: groups A (3 records), B (2), A again (1).
class ProjectDBTest : public ::testing::Test
{
protected:
    // The fourth record goes to group 0, because MENU folds to Menu, so insertion order and global
    // order differ: Dialog/Cancel is added third but has global index 3, and the Open owned by 77
    // is added fourth but has index 2. Many expected numbers below rest on this order.
    void SetUp() override
    {
        FDB.AddValue(u"Menu"_s, u"Open"_s);
        FDB.AddValue(u"Menu"_s, u"Save"_s, TLngFlags(TLngFlag::ProVersion), u"note"_s);
        // This overload takes the owner as text and stores its 32-bit hash; the one on the next
        // line takes the owner's hash as a number, here 77.
        FDB.AddValue(u"Dialog"_s, u"Cancel"_s, u"DialogOwner"_s, TLngFlags(), QString());
        FDB.AddValue(u"MENU"_s, u"Open"_s, 77u, TLngFlags(), QString());
        FDB.AddValue(u"Dialog"_s, u"Save"_s);
    }

    TLngProjectDB FDB;
};

TEST_F(ProjectDBTest, GroupsFoldAsciiCaseAndKeepFirstSpelling)
{
    // Stops the test here if the groups are wrong, since GetValue throws for a group that does not
    // exist.
    ASSERT_EQ(FDB.GroupCount(), 2);
    EXPECT_EQ(FDB.ValueCount(), 5);
    EXPECT_EQ(FDB.GetValue(0)->GroupName, u"Menu"_s);
    EXPECT_EQ(FDB.GetValue(0)->Items.size(), 3u);
    EXPECT_EQ(FDB.GetValue(1)->GroupName, u"Dialog"_s);
    EXPECT_EQ(FDB.GetValue(0, 2)->OwnerCRC, 77u);

    TLngProjectDB Db;
    Db.AddValue(u"\u00e9t\u00e9"_s, u"x"_s);
    Db.AddValue(u"\u00c9T\u00c9"_s, u"x"_s); // non-ASCII letters do not fold
    // Differs from the first name only in the ASCII T, so it joins group 0 as its second record,
    // while the name above stays alone in group 1.
    Db.AddValue(u"\u00e9T\u00e9"_s, u"x"_s);
    Db.AddValue(QString(), u"y"_s); // the empty name is an ordinary group
    Db.AddValue(u""_s, u"z"_s);
    ASSERT_EQ(Db.GroupCount(), 3);
    EXPECT_EQ(Db.GetValue(0)->Items.size(), 2u);
    EXPECT_EQ(Db.GetValue(2)->Items.size(), 2u);
}

TEST_F(ProjectDBTest, ShortOverloadsFillTheRecord)
{
    const pLngItem Save = FDB.GetValue(0, 1);
    EXPECT_EQ(Save->OValue, u"Save"_s);
    // A record added without a translation starts with its native text as the translation, and
    // IsTranslated is what tells it from a translated one.
    EXPECT_EQ(Save->TValue, u"Save"_s);
    EXPECT_EQ(Save->OValueCRC, StringHash64(u"Save"));
    EXPECT_EQ(Save->OwnerCRC, 0u);
    EXPECT_FALSE(Save->IsTranslated);
    EXPECT_EQ(Save->Flags, TLngFlags(TLngFlag::ProVersion));
    EXPECT_EQ(Save->Comment, u"note"_s);
    EXPECT_EQ(FDB.GetValue(1, 0)->OwnerCRC, StringHash32(u"DialogOwner"));
    // The same string twice gives two records with equal hashes.
    EXPECT_EQ(FDB.GetValue(0, 0)->OValueCRC, FDB.GetValue(0, 2)->OValueCRC);
}

TEST_F(ProjectDBTest, FullOverloadStoresWhatItIsGiven)
{
    FDB.AddValue(u"X"_s, u"native"_s, u"translated"_s, u"c"_s, 5, 6, true,
                 TLngFlag::DontTranslate | TLngFlag::NewValue);
    // X is a new group, so it comes after Menu and Dialog, at index 2.
    const pLngItem Item = FDB.GetValue(2, 0);
    // 5 and 6 are not computed from the texts: this overload trusts the caller's hashes, so a
    // caller who passes a wrong one gets a record that lookups by the real hash miss.
    EXPECT_EQ(Item->OValueCRC, 5u);
    EXPECT_EQ(Item->OwnerCRC, 6u);
    EXPECT_EQ(Item->TValue, u"translated"_s);
    EXPECT_TRUE(Item->IsTranslated);
    // Pins the numeric value of the two flags together, 1 + 4, so renumbering either of them fails
    // here.
    EXPECT_EQ(Item->Flags.ToByte(), 5);
}

TEST_F(ProjectDBTest, GetValueOutOfRangeThrowsListIndexError)
{
    // Two groups exist, so 2 is the first index past the end; likewise Dialog holds two records,
    // so position 2 below is the first one outside. The last line takes the highest valid place, 1
    // and 1.
    EXPECT_THROW(FDB.GetValue(2), EListIndexError);
    EXPECT_THROW(FDB.GetValue(1, 2), EListIndexError);
    EXPECT_THROW(FDB.GetValue(5, 0), EListIndexError);
    EXPECT_NO_THROW(FDB.GetValue(1, 1));
}

TEST_F(ProjectDBTest, ValueIndexGivesFirstGlobalIndex)
{
    // Global order: Menu/Open, Menu/Save, Menu/Open, Dialog/Cancel, Dialog/Save.
    EXPECT_EQ(FDB.ValueIndex(StringHash64(u"Open")), 0);
    EXPECT_EQ(FDB.ValueIndex(StringHash64(u"Save")), 1);
    // ValueIndex goes by the value hash alone: Cancel is found here although it has an owner,
    // while FindValue with only the value hash does not return it.
    EXPECT_EQ(FDB.ValueIndex(StringHash64(u"Cancel")), 3);
    // A miss gives the number of records, one past the last index, and not -1. With five records
    // that is 5, and in the empty project below it is 0, so callers must compare the result with
    // ValueCount.
    EXPECT_EQ(FDB.ValueIndex(12345), 5);
    EXPECT_EQ(TLngProjectDB().ValueIndex(12345), 0);
}

TEST_F(ProjectDBTest, FirstMatchFollowsGlobalOrderNotInsertionOrder)
{
    // Added to the later group first, then to the earlier one: the earlier
    // group's record comes first in global order.
    TLngProjectDB Db;
    Db.AddValue(u"G1"_s, u"a"_s);
    Db.AddValue(u"G2"_s, u"shared"_s);
    Db.AddValue(u"G1"_s, u"shared"_s);
    // The global order is G1/a, G1/shared, G2/shared. The G2 record was at index 1 until the third
    // call put a record before it and moved it to 2, so a first index remembered when a record is
    // added does not stay right.
    EXPECT_EQ(Db.ValueIndex(StringHash64(u"shared")), 1);
    EXPECT_EQ(Db.FindValue(StringHash64(u"shared")), Db.GetValue(0, 1));
    int G = -1, P = -1;
    ASSERT_TRUE(Db.FindValue(2, G, P));
    EXPECT_EQ(G, 1);
    EXPECT_EQ(P, 0);
}

TEST_F(ProjectDBTest, FindByHashesNeedsBothToMatch)
{
    const quint64 Open = StringHash64(u"Open");
    // Without an owner only a record with owner hash 0 matches, so this gives the first Open and
    // not the one owned by 77.
    EXPECT_EQ(FDB.FindValue(Open), FDB.GetValue(0, 0));
    EXPECT_EQ(FDB.FindValue(Open, 77), FDB.GetValue(0, 2));
    // An owned record is never found by the value hash alone.
    const quint64 Cancel = StringHash64(u"Cancel");
    EXPECT_EQ(FDB.FindValue(Cancel), nullptr);
    EXPECT_EQ(FDB.FindValue(Cancel, StringHash32(u"DialogOwner")), FDB.GetValue(1, 0));
    EXPECT_EQ(FDB.FindValue(Open, 78), nullptr);
}

TEST_F(ProjectDBTest, TextSearchFoldsAsciiAndSearchesTranslationsOnly)
{
    // Written straight into the record, with no call to tell the database; the text search must
    // still see it. The record is the second of Dialog, so its global index is 3 + 1 = 4.
    FDB.GetValue(1, 1)->TValue = u"xxSPEICHERNxx"_s;
    FDB.GetValue(1, 0)->TValue = u"\u00c9t\u00e9"_s;
    TFound F;
    ASSERT_TRUE(FDB.FindValue(u"speichern"_s, 0, F.Group, F.Position, F.LastPos));
    EXPECT_EQ(F.Group, 1);
    EXPECT_EQ(F.Position, 1);
    EXPECT_EQ(F.LastPos, 4);

    // Puts the -7 marks back, so the checks after the failed searches show that none of them wrote
    // to the outputs.
    F = TFound();
    // The native text of a translated record is not searched.
    EXPECT_FALSE(FDB.FindValue(u"Cancel"_s, 0, F.Group, F.Position, F.LastPos));
    // Non-ASCII letters compare exactly.
    EXPECT_FALSE(FDB.FindValue(u"\u00e9t\u00e9"_s, 0, F.Group, F.Position, F.LastPos));
    // An empty search text finds nothing, rather than matching at every record.
    EXPECT_FALSE(FDB.FindValue(QString(), 0, F.Group, F.Position, F.LastPos));
    // Start 5 is just past the last record. Two records contain the text, at 0 and 2, but the
    // search does not wrap round to them.
    EXPECT_FALSE(FDB.FindValue(u"open"_s, 5, F.Group, F.Position, F.LastPos));
    EXPECT_EQ(F.Group, -7);
    EXPECT_EQ(F.Position, -7);
    EXPECT_EQ(F.LastPos, -7);
    EXPECT_TRUE(FDB.FindValue(u"\u00c9t\u00e9"_s, F.Group, F.Position));
}

TEST_F(ProjectDBTest, TextSearchStepsThroughHits)
{
    TFound F;
    std::vector<int> Hits;
    int Start = 0;
    // The start is inclusive, so the next search must begin one past the last hit, or it would
    // find the same record for ever. Here the starts are 0, 1 and 3 and the hits 0 and 2; from 3
    // on only Cancel and Save are left.
    while (FDB.FindValue(u"pEn"_s, Start, F.Group, F.Position, F.LastPos)) {
        Hits.push_back(F.LastPos);
        Start = F.LastPos + 1;
    }
    EXPECT_EQ(Hits, (std::vector<int>{0, 2}));
    // A negative start searches from the first record.
    EXPECT_TRUE(FDB.FindValue(u"open"_s, -3, F.Group, F.Position, F.LastPos));
    EXPECT_EQ(F.LastPos, 0);
}

TEST_F(ProjectDBTest, GlobalIndexToPosition)
{
    const std::vector<std::pair<int, int>> Expected{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}};
    for (int I = 0; I < 5; ++I) {
        int G = -1, P = -1;
        ASSERT_TRUE(FDB.FindValue(I, G, P));
        EXPECT_EQ(std::make_pair(G, P), Expected[size_t(I)]) << I;
        // GlobalIndexOf must undo FindValue by index for each record, across the step from group 0
        // to group 1 between indexes 2 and 3.
        EXPECT_EQ(FDB.GlobalIndexOf(G, P), I);
    }
    int G = -7, P = -7;
    // Both ends just outside the range 0 to 4 are refused, and the outputs keep what they held.
    EXPECT_FALSE(FDB.FindValue(5, G, P));
    EXPECT_FALSE(FDB.FindValue(-1, G, P));
    EXPECT_EQ(G, -7);
    EXPECT_EQ(P, -7);
    // A place outside the project has no global index.
    for (const auto &[Group, Position] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{99, 0},
                                          std::pair{0, 99}, std::pair{FDB.GroupCount(), 0}})
        EXPECT_EQ(FDB.GlobalIndexOf(Group, Position), -1) << Group << "/" << Position;
}

TEST_F(ProjectDBTest, ClearKeepsMetadataAndDropsIndexes)
{
    FDB.SetLangAuthor(u"A"_s);
    FDB.SetLangName(u"Deutsch"_s);
    FDB.SetLangComment(u"C"_s);
    FDB.SetLangCode(1031);
    FDB.SetLangVersion({2, 0, 1, 0});
    FDB.ClearDB();
    EXPECT_EQ(FDB.GroupCount(), 0);
    EXPECT_EQ(FDB.ValueCount(), 0);
    EXPECT_EQ(FDB.FindValue(StringHash64(u"Open")), nullptr);
    // The 0 is the miss value of an empty project, its record count, and not the index of a
    // record.
    EXPECT_EQ(FDB.ValueIndex(StringHash64(u"Open")), 0);
    EXPECT_EQ(FDB.LangAuthor(), u"A"_s);
    EXPECT_EQ(FDB.LangName(), u"Deutsch"_s);
    EXPECT_EQ(FDB.LangComment(), u"C"_s);
    EXPECT_EQ(FDB.LangCode(), 1031);
    EXPECT_EQ(FDB.LangVersion(), (TLngVersion{2, 0, 1, 0}));
    // Groups start afresh.
    FDB.AddValue(u"Dialog"_s, u"x"_s);
    // Dialog was group 1 before the clear; as the first name added afterwards it becomes group 0.
    EXPECT_EQ(FDB.GetValue(0)->GroupName, u"Dialog"_s);
    EXPECT_EQ(FDB.ValueIndex(StringHash64(u"x")), 0);
}

TEST_F(ProjectDBTest, MetadataIsTheFivePropertiesAsOneValue)
{
    // The values go in by position, author, name, comment, code, version, so each is read back
    // through its own getter: three of them are strings, and a mix-up between those would still
    // compile.
    const TLngMetadata Set{u"Author"_s, u"Deutsch"_s, u"Comment"_s, 1031, {2, 0, 1, 0}};
    FDB.SetMetadata(Set);
    EXPECT_EQ(FDB.LangAuthor(), u"Author"_s);
    EXPECT_EQ(FDB.LangName(), u"Deutsch"_s);
    EXPECT_EQ(FDB.LangComment(), u"Comment"_s);
    EXPECT_EQ(FDB.LangCode(), 1031);
    EXPECT_EQ(FDB.LangVersion(), (TLngVersion{2, 0, 1, 0}));
    EXPECT_EQ(FDB.Metadata(), Set);
}

TEST_F(ProjectDBTest, AssignMakesAnIndependentCopy)
{
    FDB.SetLangAuthor(u"Author"_s);
    FDB.SetLangComment(u"About"_s);
    FDB.SetLangName(u"Deutsch"_s);
    FDB.SetLangCode(1031);
    FDB.SetLangVersion({1, 2, 3, 4});
    // Every field away from its default and from the other records'.
    int I = 0;
    for (int G = 0; G < FDB.GroupCount(); ++G)
        for (const pLngItem Item : FDB.GetValue(G)->Items) {
            Item->TValue = QStringLiteral("translation %1").arg(I);
            Item->IsTranslated = I % 2 == 0;
            // Gives 1 to 5 for the five records, so none has empty flags and no two have the same
            // ones.
            Item->Flags = TLngFlags::FromByte(quint8(I % 7 + 1));
            Item->Comment = QStringLiteral("comment %1").arg(I);
            ++I;
        }
    TLngProjectDB Copy;
    // Assign must replace what the target held: were this record kept, the copy would count 6
    // records and 3 groups.
    Copy.AddValue(u"Old"_s, u"gone"_s);
    Copy.Assign(FDB);
    ASSERT_EQ(Copy.GroupCount(), 2);
    ASSERT_EQ(Copy.ValueCount(), 5);
    for (int G = 0; G < 2; ++G) {
        EXPECT_EQ(Copy.GetValue(G)->GroupName, FDB.GetValue(G)->GroupName);
        ASSERT_EQ(Copy.GetValue(G)->Items.size(), FDB.GetValue(G)->Items.size());
        for (int P = 0; P < int(FDB.GetValue(G)->Items.size()); ++P) {
            SCOPED_TRACE(testing::Message() << "group " << G << ", record " << P);
            const pLngItem A = FDB.GetValue(G, P);
            const pLngItem B = Copy.GetValue(G, P);
            // The addresses must differ, since the records are reached by pointer and a shared one
            // would let an edit in one project show in the other.
            EXPECT_NE(A, B);
            EXPECT_EQ(B->OValueCRC, A->OValueCRC);
            EXPECT_EQ(B->OwnerCRC, A->OwnerCRC);
            EXPECT_EQ(B->OValue, A->OValue);
            EXPECT_EQ(B->TValue, A->TValue);
            EXPECT_EQ(B->IsTranslated, A->IsTranslated);
            EXPECT_EQ(B->Flags, A->Flags);
            EXPECT_EQ(B->Comment, A->Comment);
        }
    }
    EXPECT_EQ(Copy.LangAuthor(), u"Author"_s);
    EXPECT_EQ(Copy.LangComment(), u"About"_s);
    EXPECT_EQ(Copy.LangName(), u"Deutsch"_s);
    EXPECT_EQ(Copy.LangCode(), 1031);
    EXPECT_EQ(Copy.LangVersion(), (TLngVersion{1, 2, 3, 4}));
    // The copy's lookups answer like the source's.
    EXPECT_EQ(Copy.ValueIndex(StringHash64(u"Cancel")), FDB.ValueIndex(StringHash64(u"Cancel")));
    Copy.GetValue(0, 0)->TValue = u"changed"_s;
    EXPECT_EQ(FDB.GetValue(0, 0)->TValue, u"translation 0"_s);
    // Assigning a project to itself must keep its records; clearing the target before reading the
    // source would leave none.
    Copy.Assign(Copy);
    EXPECT_EQ(Copy.ValueCount(), 5);
}

// The lookups of one side have been used (their indexes exist), the other's
// not: after the exchange each answers for its new content.
TEST_F(ProjectDBTest, SwapExchangesTheLookupsWithTheRecords)
{
    TLngProjectDB Other;
    Other.AddValue(u"Tools"_s, u"Save"_s);
    Other.AddValue(u"Tools"_s, u"Open"_s, 77u, TLngFlags(), QString());
    EXPECT_EQ(FDB.ValueIndex(StringHash64(u"Save")), 1);
    EXPECT_EQ(FDB.FindValue(StringHash64(u"Open"), 77), FDB.GetValue(0, 2));
    FDB.Swap(Other);
    // Save was at index 1 before the exchange, so an index left behind with the old records would
    // still answer 1.
    EXPECT_EQ(FDB.ValueIndex(StringHash64(u"Save")), 0);
    EXPECT_EQ(FDB.FindValue(StringHash64(u"Open"), 77), FDB.GetValue(0, 1));
    EXPECT_EQ(Other.ValueIndex(StringHash64(u"Cancel")), 3);
    EXPECT_EQ(Other.FindValue(StringHash64(u"Open"), 77), Other.GetValue(0, 2));
    // Records added after the exchange are found by either.
    FDB.AddValue(u"Alpha"_s, u"Cancel"_s);
    Other.AddValue(u"Extra"_s, u"Close"_s);
    // Alpha comes after the two Tools records, so the index is 2. A miss would give the count, 3,
    // so this is a real hit; in the same way Close is at 5 in a project of 6.
    EXPECT_EQ(FDB.ValueIndex(StringHash64(u"Cancel")), 2);
    EXPECT_EQ(Other.ValueIndex(StringHash64(u"Close")), 5);
}

// The index by native text made elsewhere from copies of the texts (in
// global order, here beside other texts) is taken only for the texts it was
// made from: every change of the records or of their native texts refuses it.
TEST_F(ProjectDBTest, AnIndexByNativeTextMadeElsewhereIsTakenOnlyForTheTextsItWasMadeFrom)
{
    const auto Copies = [this] {
        std::vector<QString> Texts;
        for (const TLngItem *Item : FDB.ItemsInOrder())
            Texts.insert(Texts.end(), {Item->OValue, u"other"_s});
        return Texts;
    };
    const std::atomic<bool> Going = false;
    const auto Made = [&] { return *TLngProjectDB::IndexNativeTexts(Copies(), 2, Going); };
    const std::atomic<bool> Stopped = true;
    // With the stop flag already set the build gives an empty result, so callers must test it
    // before they use it.
    EXPECT_FALSE(TLngProjectDB::IndexNativeTexts(Copies(), 2, Stopped));

    // The revision is read before the texts are copied. In that order a change made in between
    // leaves the index with an old revision and has it refused; read afterwards, the revision
    // would pass for texts that were never indexed.
    const quint64 Revision = FDB.NativeTextsRevision();
    auto Index = Made();
    EXPECT_FALSE(FDB.HasNativeTextIndex());
    ASSERT_TRUE(FDB.AdoptNativeTextIndex(std::move(Index), Revision));
    EXPECT_TRUE(FDB.HasNativeTextIndex());
    // Global order: Menu (Open, Save, Open), Dialog (Cancel, Save).
    EXPECT_EQ(FDB.ValueIndexesWithText(u"Open"_s), std::vector<int>({0, 2}));
    EXPECT_EQ(FDB.ValueIndexesWithText(u"Save"_s), std::vector<int>({1, 4}));
    EXPECT_TRUE(FDB.ValueIndexesWithText(u"other"_s).empty());
    // The revision still fits here, so the refusal comes only from the index already in place.
    EXPECT_FALSE(FDB.AdoptNativeTextIndex(Made(), Revision)) << "one is there already";

    const std::vector<std::function<void()>> Changes = {
        [this] { FDB.AddValue(u"Menu"_s, u"Open"_s); },
        [this] { FDB.NativeTextsChanged(); },
        [this] {
            TLngProjectDB Other;
            Other.AddValue(u"Tools"_s, u"Close"_s);
            FDB.Swap(Other);
        },
        [this] { FDB.ClearDB(); },
    };
    for (size_t Change = 0; Change < Changes.size(); ++Change) {
        const quint64 Before = FDB.NativeTextsRevision();
        // Made from the texts as they are before the change, so it is whole in itself and only its
        // revision tells that it no longer fits.
        auto Stale = Made();
        Changes[Change]();
        EXPECT_FALSE(FDB.HasNativeTextIndex()) << Change;
        EXPECT_FALSE(FDB.AdoptNativeTextIndex(std::move(Stale), Before)) << Change;
        // An index made afresh with the current revision is taken after each change, even after
        // ClearDB, when there are no texts to index.
        EXPECT_TRUE(FDB.AdoptNativeTextIndex(Made(), FDB.NativeTextsRevision())) << Change;
        // Drops the index just adopted, so that the next turn starts without one.
        FDB.NativeTextsChanged();
    }
}

TEST(ProjectDB, RecordReferencesSurviveGrowth)
{
    TLngProjectDB Db;
    Db.AddValue(u"G"_s, u"first"_s);
    const pLngItem First = Db.GetValue(0, 0);
    // Adds 97 more groups, G0 to G96, beside G, so both the list of groups and the number of
    // records grow far past their first size while the pointer is held.
    for (int I = 0; I < 20000; ++I)
        Db.AddValue(QStringLiteral("G%1").arg(I % 97), QString::number(I));
    EXPECT_EQ(First, Db.GetValue(0, 0));
    EXPECT_EQ(First->OValue, u"first"_s);
}

// The indexed lookups against a plain walk in global order, on a project
// whose records arrive in mixed group order with many repeated hashes. The
// lookups run halfway too, so the indexes are also kept up to date by the
// records added after they were built.
TEST(ProjectDB, LookupsAgreeWithAWalk)
{
    TLngProjectDB Db;
    // A fixed seed gives the same project on each run, so a failure can be repeated. The generator
    // wraps at 32 bits, and only bits 16 to 30 are used, because the low bits of such a generator
    // repeat after short cycles.
    quint32 Seed = 12345;
    const auto Next = [&Seed] {
        Seed = Seed * 1103515245u + 12345u;
        return (Seed >> 16) & 0x7FFF;
    };
    const auto AddRecords = [&](int Count) {
        for (int I = 0; I < Count; ++I) {
            const QString Group = QStringLiteral("g%1").arg(Next() % 40);
            const QString Text = QStringLiteral("t%1").arg(Next() % 300);
            // Upper-casing about half of the names must not make new groups, since they fold to
            // the same ones. Owners run from 0 to 3, so many records share a value hash and differ
            // only in the owner.
            Db.AddValue(Next() % 2 ? Group.toUpper() : Group, Text, Next() % 4, TLngFlags(), QString());
        }
    };
    const auto CheckAgainstWalk = [&Db] {
        std::vector<pLngItem> Walk;
        for (int G = 0; G < Db.GroupCount(); ++G)
            for (pLngItem Item : Db.GetValue(G)->Items)
                Walk.push_back(Item);
        ASSERT_EQ(int(Walk.size()), Db.ValueCount());
        // Texts are made from t0 to t299 only, so the last ten turns look up hashes that no record
        // was given and check the answer for a miss.
        for (int T = 0; T < 310; ++T) {
            const quint64 Crc = StringHash64(QStringLiteral("t%1").arg(T));
            // Starts at the record count, which is what ValueIndex gives for a miss, so found and
            // missing texts go through the same comparison.
            int FirstIndex = int(Walk.size());
            for (size_t I = 0; I < Walk.size(); ++I)
                if (Walk[I]->OValueCRC == Crc) {
                    FirstIndex = int(I);
                    break;
                }
            EXPECT_EQ(Db.ValueIndex(Crc), FirstIndex) << T;
            // Owner 4 is never given to a record, so each text is also looked up with an owner
            // that must give null.
            for (quint32 Owner = 0; Owner < 5; ++Owner) {
                pLngItem Expected = nullptr;
                for (pLngItem Item : Walk)
                    if (Item->OValueCRC == Crc && Item->OwnerCRC == Owner) {
                        Expected = Item;
                        break;
                    }
                EXPECT_EQ(Db.FindValue(Crc, Owner), Expected) << T << " " << Owner;
            }
        }
        for (int I = 0; I < int(Walk.size()); I += 7) {
            int G = 0, P = 0;
            ASSERT_TRUE(Db.FindValue(I, G, P));
            EXPECT_EQ(Db.GetValue(G, P), Walk[size_t(I)]);
        }
    };
    AddRecords(1500);
    CheckAgainstWalk();
    // New records also land in groups that already exist and move the records of all later groups
    // to higher global indexes, so the lookups built by the first check have to follow records
    // that moved as well as new ones.
    AddRecords(1500);
    CheckAgainstWalk();
}

} // namespace
