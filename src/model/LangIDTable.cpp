#include "LangIDTable.h"

#include "EKorlaneError.h"

#include <algorithm>

const std::array<TLangID, 171> LangIDTable = {{
    // clang-format off
    {"Afrikaans", 1078},
    {"Albanian", 1052},
    {"ArabicAlgeria", 5121},
    {"ArabicBahrain", 15361},
    {"ArabicEgypt", 3073},
    {"ArabicIraq", 2049},
    {"ArabicJordan", 11265},
    {"ArabicKuwait", 13313},
    {"ArabicLebanon", 12289},
    {"ArabicLibya", 4097},
    {"ArabicMorocco", 6145},
    {"ArabicOman", 8193},
    {"ArabicQatar", 16385},
    {"Arabic", 1025},
    {"ArabicSyria", 10241},
    {"ArabicTunisia", 7169},
    {"ArabicUAE", 14337},
    {"ArabicYemen", 9217},
    {"Armenian", 1067},
    {"Assamese", 1101},
    {"AzeriCyrillic", 2092},
    {"AzeriLatin", 1068},
    {"Basque", 1069},
    {"Byelorussia", 1059},
    {"Bengali", 1093},
    {"Bulgarian", 1026},
    {"Burmese", 1109},
    {"Catalan", 1027},
    {"ChineseHongKong", 3076},
    {"ChineseMacao", 5124},
    {"SimplifiedChinese", 2052},
    {"ChineseSingapore", 4100},
    {"TraditionalChinese", 1028},
    {"Croatian", 1050},
    {"DCzech", 1029},
    {"Danish", 1030},
    {"BelgianDutch", 2067},
    {"Dutch", 1043},
    {"EnglishAUS", 3081},
    {"EnglishBelize", 10249},
    {"EnglishCanadian", 4105},
    {"EnglishCaribbean", 9225},
    {"EnglishIreland", 6153},
    {"EnglishJamaica", 8201},
    {"EnglishNewZealand", 5129},
    {"EnglishPhilippines", 13321},
    {"EnglishSouthAfrica", 7177},
    {"EnglishTrinidad", 11273},
    {"EnglishUK", 2057},
    {"EnglishUS", 1033},
    {"EnglishZimbabwe", 12297},
    {"Estonian", 1061},
    {"Faeroese", 1080},
    {"Farsi", 1065},
    {"Finnish", 1035},
    {"BelgianFrench", 2060},
    {"FrenchCameroon", 11276},
    {"FrenchCanadian", 3084},
    {"FrenchCotedIvoire", 12300},
    {"French", 1036},
    {"FrenchLuxembourg", 5132},
    {"FrenchMali", 13324},
    {"renchMonaco", 6156},
    {"FrenchReunion", 8204},
    {"FrenchSenegal", 10252},
    {"SwissFrench", 4108},
    {"FrenchWestIndies", 7180},
    {"FrenchZaire", 9228},
    {"FrisianNetherlands", 1122},
    {"GaelicIreland", 2108},
    {"GaelicScotland", 1084},
    {"Galician", 1110},
    {"Georgian", 1079},
    {"GermanAustria", 3079},
    {"German", 1031},
    {"GermanLiechtenstein", 5127},
    {"GermanLuxembourg", 4103},
    {"SwissGerman", 2055},
    {"Greek", 1032},
    {"Gujarati", 1095},
    {"Hebrew", 1037},
    {"Hindi", 1081},
    {"Hungarian", 1038},
    {"Icelandic", 1039},
    {"Indonesian", 1057},
    {"Italian", 1040},
    {"SwissItalian", 2064},
    {"Japanese", 1041},
    {"Kannada", 1099},
    {"Kashmiri", 1120},
    {"Kazakh", 1087},
    {"Khmer", 1107},
    {"Kirghiz", 1088},
    {"Konkani", 1111},
    {"Korean", 1042},
    {"Lao", 1108},
    {"Latvian", 1062},
    {"Lithuanian", 1063},
    {"Macedonian", 1071},
    {"Malaysian", 1086},
    {"MalayBruneiDarussalam", 2110},
    {"Malayalam", 1100},
    {"Maltese", 1082},
    {"Manipuri", 1112},
    {"Marathi", 1102},
    {"Mongolian", 1104},
    {"Nepali", 1121},
    {"NorwegianBokmol", 1044},
    {"NorwegianNynorsk", 2068},
    {"Oriya", 1096},
    {"Polish", 1045},
    {"BrazilianPortuguese", 1046},
    {"Portuguese", 2070},
    {"Punjabi", 1094},
    {"RhaetoRomanic", 1047},
    {"RomanianMoldova", 2072},
    {"Romanian", 1048},
    {"RussianMoldova", 2073},
    {"Russian", 1049},
    {"SamiLappish", 1083},
    {"Sanskrit", 1103},
    {"SerbianCyrillic", 3098},
    {"SerbianLatin", 2074},
    {"Sesotho", 1072},
    {"Sindhi", 1113},
    {"Slovak", 1051},
    {"Slovenian", 1060},
    {"Sorbian", 1070},
    {"SpanishArgentina", 11274},
    {"SpanishBolivia", 16394},
    {"SpanishChile", 13322},
    {"SpanishColombia", 9226},
    {"SpanishCostaRica", 5130},
    {"SpanishDominicanRepublic", 7178},
    {"SpanishEcuador", 12298},
    {"SpanishElSalvador", 17418},
    {"SpanishGuatemala", 4106},
    {"SpanishHonduras", 18442},
    {"MexicanSpanish", 2058},
    {"SpanishNicaragua", 19466},
    {"SpanishPanama", 6154},
    {"SpanishParaguay", 15370},
    {"SpanishPeru  ", 10250},
    {"SpanishPuertoRico", 20490},
    {"SpanishModernSort ", 3082},
    {"Spanish", 1034},
    {"SpanishUruguay", 14346},
    {"SpanishVenezuela", 8202},
    {"Sutu", 1072},
    {"Swahili", 1089},
    {"SwedishFinland", 2077},
    {"Swedish", 1053},
    {"Tajik", 1064},
    {"Tamil", 1097},
    {"Tatar", 1092},
    {"Telugu", 1098},
    {"Thai", 1054},
    {"Tibetan", 1105},
    {"Tsonga", 1073},
    {"Tswana", 1074},
    {"Turkish", 1055},
    {"Turkmen", 1090},
    {"Ukrainian", 1058},
    {"Urdu", 1056},
    {"UzbekCyrillic", 2115},
    {"UzbekLatin", 1091},
    {"Venda", 1075},
    {"Vietnamese", 1066},
    {"Welsh", 1106},
    {"Xhosa", 1076},
    {"Zulu", 1077},
    // clang-format on
}};

int LangCodeToIndex(qint32 Code)
{
    const auto Found = std::find_if(LangIDTable.begin(), LangIDTable.end(),
                                    [Code](const TLangID &Entry) { return Entry.Code == Code; });
    return Found == LangIDTable.end() ? 0 : int(Found - LangIDTable.begin());
}

qint32 IndexToLangCode(int Index)
{
    if (Index < 0 || Index >= int(LangIDTable.size()))
        throw EListIndexError(Index);
    return LangIDTable[size_t(Index)].Code;
}

QString LangIDName(int Index)
{
    if (Index < 0 || Index >= int(LangIDTable.size()))
        throw EListIndexError(Index);
    return QString::fromLatin1(LangIDTable[size_t(Index)].Name);
}

QString VersionToText(const TLngVersion &Version)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(Version.Major)
        .arg(Version.Minor)
        .arg(Version.High)
        .arg(Version.Low);
}

TLngVersion TextToVersion(QStringView Text)
{
    quint16 Parts[4] = {};
    int Field = 0;
    for (QStringView Part : Text.split(u'.')) {
        if (Field == 4)
            break;
        bool IsNumber = false;
        const int Value = Part.toInt(&IsNumber, 10);
        // Wraps to the low 16 bits, as the file's 16-bit fields hold it.
        Parts[Field++] = IsNumber ? quint16(Value) : 0;
    }
    return TLngVersion{Parts[0], Parts[1], Parts[2], Parts[3]};
}
