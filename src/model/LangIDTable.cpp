/*
 * Translates between numeric language codes, positions in a fixed table, names and language tags,
 * and converts four-part versions to and from text. Lookups by code go through one linear search,
 * and an unknown code gives a default instead of an error. Lookups by position check the range and
 * throw EListIndexError. The table is constant and the functions keep no state, so they can be
 * called in any order.
 */
#include "LangIDTable.h"

#include "EKorlaneError.h"

#include <algorithm>

// A row's position is the index that the functions below take and return, so inserting or moving a
// row changes the meaning of any index held elsewhere. The codes are Windows language identifiers,
// with the language in the low 10 bits and the region above: German is 1 * 1024 + 7 = 1031 and
// SwissGerman 2 * 1024 + 7 = 2055. Neither codes nor tags are unique: Sesotho and Sutu share 1072,
// and 3082 and 1034 both have es-ES.
const std::array<TLangID, 171> LangIDTable = {{
    // clang-format off
    {"Afrikaans", 1078, "af-ZA"},
    {"Albanian", 1052, "sq-AL"},
    {"ArabicAlgeria", 5121, "ar-DZ"},
    {"ArabicBahrain", 15361, "ar-BH"},
    {"ArabicEgypt", 3073, "ar-EG"},
    {"ArabicIraq", 2049, "ar-IQ"},
    {"ArabicJordan", 11265, "ar-JO"},
    {"ArabicKuwait", 13313, "ar-KW"},
    {"ArabicLebanon", 12289, "ar-LB"},
    {"ArabicLibya", 4097, "ar-LY"},
    {"ArabicMorocco", 6145, "ar-MA"},
    {"ArabicOman", 8193, "ar-OM"},
    {"ArabicQatar", 16385, "ar-QA"},
    {"Arabic", 1025, "ar-SA"},
    {"ArabicSyria", 10241, "ar-SY"},
    {"ArabicTunisia", 7169, "ar-TN"},
    {"ArabicUAE", 14337, "ar-AE"},
    {"ArabicYemen", 9217, "ar-YE"},
    {"Armenian", 1067, "hy-AM"},
    {"Assamese", 1101, "as-IN"},
    {"AzeriCyrillic", 2092, "az-Cyrl-AZ"},
    {"AzeriLatin", 1068, "az-Latn-AZ"},
    {"Basque", 1069, "eu-ES"},
    {"Byelorussia", 1059, "be-BY"},
    {"Bengali", 1093, "bn-IN"},
    {"Bulgarian", 1026, "bg-BG"},
    {"Burmese", 1109, "my-MM"},
    {"Catalan", 1027, "ca-ES"},
    {"ChineseHongKong", 3076, "zh-HK"},
    {"ChineseMacao", 5124, "zh-MO"},
    {"SimplifiedChinese", 2052, "zh-CN"},
    {"ChineseSingapore", 4100, "zh-SG"},
    {"TraditionalChinese", 1028, "zh-TW"},
    {"Croatian", 1050, "hr-HR"},
    {"DCzech", 1029, "cs-CZ"},
    {"Danish", 1030, "da-DK"},
    {"BelgianDutch", 2067, "nl-BE"},
    {"Dutch", 1043, "nl-NL"},
    {"EnglishAUS", 3081, "en-AU"},
    {"EnglishBelize", 10249, "en-BZ"},
    {"EnglishCanadian", 4105, "en-CA"},
    {"EnglishCaribbean", 9225, "en-029"},
    {"EnglishIreland", 6153, "en-IE"},
    {"EnglishJamaica", 8201, "en-JM"},
    {"EnglishNewZealand", 5129, "en-NZ"},
    {"EnglishPhilippines", 13321, "en-PH"},
    {"EnglishSouthAfrica", 7177, "en-ZA"},
    {"EnglishTrinidad", 11273, "en-TT"},
    {"EnglishUK", 2057, "en-GB"},
    {"EnglishUS", 1033, "en-US"},
    {"EnglishZimbabwe", 12297, "en-ZW"},
    {"Estonian", 1061, "et-EE"},
    {"Faeroese", 1080, "fo-FO"},
    {"Farsi", 1065, "fa-IR"},
    {"Finnish", 1035, "fi-FI"},
    {"BelgianFrench", 2060, "fr-BE"},
    {"FrenchCameroon", 11276, "fr-CM"},
    {"FrenchCanadian", 3084, "fr-CA"},
    {"FrenchCotedIvoire", 12300, "fr-CI"},
    {"French", 1036, "fr-FR"},
    {"FrenchLuxembourg", 5132, "fr-LU"},
    {"FrenchMali", 13324, "fr-ML"},
    {"renchMonaco", 6156, "fr-MC"},
    {"FrenchReunion", 8204, "fr-RE"},
    {"FrenchSenegal", 10252, "fr-SN"},
    {"SwissFrench", 4108, "fr-CH"},
    {"FrenchWestIndies", 7180, "fr-029"},
    {"FrenchZaire", 9228, "fr-CD"},
    {"FrisianNetherlands", 1122, "fy-NL"},
    {"GaelicIreland", 2108, "ga-IE"},
    {"GaelicScotland", 1084, "gd-GB"},
    {"Galician", 1110, "gl-ES"},
    {"Georgian", 1079, "ka-GE"},
    {"GermanAustria", 3079, "de-AT"},
    {"German", 1031, "de-DE"},
    {"GermanLiechtenstein", 5127, "de-LI"},
    {"GermanLuxembourg", 4103, "de-LU"},
    {"SwissGerman", 2055, "de-CH"},
    {"Greek", 1032, "el-GR"},
    {"Gujarati", 1095, "gu-IN"},
    {"Hebrew", 1037, "he-IL"},
    {"Hindi", 1081, "hi-IN"},
    {"Hungarian", 1038, "hu-HU"},
    {"Icelandic", 1039, "is-IS"},
    {"Indonesian", 1057, "id-ID"},
    {"Italian", 1040, "it-IT"},
    {"SwissItalian", 2064, "it-CH"},
    {"Japanese", 1041, "ja-JP"},
    {"Kannada", 1099, "kn-IN"},
    {"Kashmiri", 1120, "ks-Arab"},
    {"Kazakh", 1087, "kk-KZ"},
    {"Khmer", 1107, "km-KH"},
    {"Kirghiz", 1088, "ky-KG"},
    {"Konkani", 1111, "kok-IN"},
    {"Korean", 1042, "ko-KR"},
    {"Lao", 1108, "lo-LA"},
    {"Latvian", 1062, "lv-LV"},
    {"Lithuanian", 1063, "lt-LT"},
    {"Macedonian", 1071, "mk-MK"},
    {"Malaysian", 1086, "ms-MY"},
    {"MalayBruneiDarussalam", 2110, "ms-BN"},
    {"Malayalam", 1100, "ml-IN"},
    {"Maltese", 1082, "mt-MT"},
    {"Manipuri", 1112, "mni-IN"},
    {"Marathi", 1102, "mr-IN"},
    {"Mongolian", 1104, "mn-MN"},
    {"Nepali", 1121, "ne-NP"},
    {"NorwegianBokmol", 1044, "nb-NO"},
    {"NorwegianNynorsk", 2068, "nn-NO"},
    {"Oriya", 1096, "or-IN"},
    {"Polish", 1045, "pl-PL"},
    {"BrazilianPortuguese", 1046, "pt-BR"},
    {"Portuguese", 2070, "pt-PT"},
    {"Punjabi", 1094, "pa-IN"},
    {"RhaetoRomanic", 1047, "rm-CH"},
    {"RomanianMoldova", 2072, "ro-MD"},
    {"Romanian", 1048, "ro-RO"},
    {"RussianMoldova", 2073, "ru-MD"},
    {"Russian", 1049, "ru-RU"},
    {"SamiLappish", 1083, "se-NO"},
    {"Sanskrit", 1103, "sa-IN"},
    {"SerbianCyrillic", 3098, "sr-Cyrl-CS"},
    {"SerbianLatin", 2074, "sr-Latn-CS"},
    {"Sesotho", 1072, "st-ZA"},
    {"Sindhi", 1113, "sd-Deva-IN"},
    {"Slovak", 1051, "sk-SK"},
    {"Slovenian", 1060, "sl-SI"},
    {"Sorbian", 1070, "hsb-DE"},
    {"SpanishArgentina", 11274, "es-AR"},
    {"SpanishBolivia", 16394, "es-BO"},
    {"SpanishChile", 13322, "es-CL"},
    {"SpanishColombia", 9226, "es-CO"},
    {"SpanishCostaRica", 5130, "es-CR"},
    {"SpanishDominicanRepublic", 7178, "es-DO"},
    {"SpanishEcuador", 12298, "es-EC"},
    {"SpanishElSalvador", 17418, "es-SV"},
    {"SpanishGuatemala", 4106, "es-GT"},
    {"SpanishHonduras", 18442, "es-HN"},
    {"MexicanSpanish", 2058, "es-MX"},
    {"SpanishNicaragua", 19466, "es-NI"},
    {"SpanishPanama", 6154, "es-PA"},
    {"SpanishParaguay", 15370, "es-PY"},
    {"SpanishPeru  ", 10250, "es-PE"},
    {"SpanishPuertoRico", 20490, "es-PR"},
    {"SpanishModernSort ", 3082, "es-ES"},
    {"Spanish", 1034, "es-ES"},
    {"SpanishUruguay", 14346, "es-UY"},
    {"SpanishVenezuela", 8202, "es-VE"},
    {"Sutu", 1072, "st-ZA"},
    {"Swahili", 1089, "sw-KE"},
    {"SwedishFinland", 2077, "sv-FI"},
    {"Swedish", 1053, "sv-SE"},
    {"Tajik", 1064, "tg-Cyrl-TJ"},
    {"Tamil", 1097, "ta-IN"},
    {"Tatar", 1092, "tt-RU"},
    {"Telugu", 1098, "te-IN"},
    {"Thai", 1054, "th-TH"},
    {"Tibetan", 1105, "bo-CN"},
    {"Tsonga", 1073, "ts-ZA"},
    {"Tswana", 1074, "tn-ZA"},
    {"Turkish", 1055, "tr-TR"},
    {"Turkmen", 1090, "tk-TM"},
    {"Ukrainian", 1058, "uk-UA"},
    {"Urdu", 1056, "ur-PK"},
    {"UzbekCyrillic", 2115, "uz-Cyrl-UZ"},
    {"UzbekLatin", 1091, "uz-Latn-UZ"},
    {"Venda", 1075, "ve-ZA"},
    {"Vietnamese", 1066, "vi-VN"},
    {"Welsh", 1106, "cy-GB"},
    {"Xhosa", 1076, "xh-ZA"},
    {"Zulu", 1077, "zu-ZA"},
    // clang-format on
}};

// Searches from the front because the rows are not sorted by code. Of two rows with the same code
// the first wins, so 1072 finds Sesotho and never Sutu. The pointer leads into the constant table
// and must not be freed; it is null when no row has the code.
static const TLangID *FindLangID(qint32 Code)
{
    const auto Found = std::find_if(LangIDTable.begin(), LangIDTable.end(),
                                    [Code](const TLangID &Entry) { return Entry.Code == Code; });
    return Found == LangIDTable.end() ? nullptr : &*Found;
}

// An unknown code gives 0, which is also the index of Afrikaans, so the result alone does not tell
// whether the code was found. Going from an index to its code and back can end on another row: the
// index of Sutu gives 1072, which gives the index of Sesotho.
int LangCodeToIndex(qint32 Code)
{
    const TLangID *Found = FindLangID(Code);
    // The distance from the first row is the index: 1052 is found one row after the start and
    // gives 1.
    return Found ? int(Found - LangIDTable.data()) : 0;
}

// An unknown code gives a null string. As every row has a tag, this does tell a missing code from
// a known one, unlike LangCodeToIndex.
QString LangTagOf(qint32 Code)
{
    const TLangID *Found = FindLangID(Code);
    return Found ? QString::fromLatin1(Found->Tag) : QString();
}

qint32 IndexToLangCode(int Index)
{
    // The size is cast to int so that both tests compare signed numbers. The last index accepted
    // is 170.
    if (Index < 0 || Index >= int(LangIDTable.size()))
        throw EListIndexError(Index);
    return LangIDTable[size_t(Index)].Code;
}

QString LangIDName(int Index)
{
    // Has to stay ahead of the access below, as operator[] of std::array does not check its index.
    if (Index < 0 || Index >= int(LangIDTable.size()))
        throw EListIndexError(Index);
    return QString::fromLatin1(LangIDTable[size_t(Index)].Name);
}

// Chaining arg is fine with numbers, since no inserted value can hold a % that a later call would
// take for a place. Zero parts are written too, as in 2.5.0.0.
QString VersionToText(const TLngVersion &Version)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(Version.Major)
        .arg(Version.Minor)
        .arg(Version.High)
        .arg(Version.Low);
}

// Accepts any text and never reports an error. Missing parts and parts that are not numbers become
// 0: "2.5" gives 2, 5, 0, 0, "1.x.3" gives 1, 0, 3, 0, and an empty text gives four zeros.
TLngVersion TextToVersion(QStringView Text)
{
    quint16 Parts[4] = {};
    int Field = 0;
    for (QStringView Part : Text.split(u'.')) {
        // Keeps the write below inside Parts; a fifth part and all after it are ignored, so
        // "1.2.3.4.5" reads as 1.2.3.4.
        if (Field == 4)
            break;
        bool IsNumber = false;
        // A number too large for int fails to convert and counts as 0, whereas one that fits int
        // but not 16 bits wraps: 65537 becomes 1 and -1 becomes 65535.
        const int Value = Part.toInt(&IsNumber, 10);
        // Wraps to the low 16 bits, as the file's 16-bit fields hold it.
        Parts[Field++] = IsNumber ? quint16(Value) : 0;
    }
    // Filled by position, so the result depends on the order in which TLngVersion declares its
    // fields.
    return TLngVersion{Parts[0], Parts[1], Parts[2], Parts[3]};
}
