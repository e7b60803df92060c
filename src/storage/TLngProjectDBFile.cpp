// Definition of the project file's store.
#include "TLngProjectDBFile.h"

TXMLDefinition TLngProjectDBFile::InitDefinition()
{
    // The comment includes its own markers; the tag is a bare name.
    return {QByteArrayLiteral("<!-- K-O-Labs Language Project -->"), QByteArrayLiteral("Language-Project")};
}

// InitDefinition must stay static: it runs before the base is constructed.
TLngProjectDBFile::TLngProjectDBFile() : TGenericXMLParserUTF8(InitDefinition())
{
}

TLngProjectDBFile::TLngProjectDBFile(const QString &FileName, bool ParseFile)
    : TGenericXMLParserUTF8(InitDefinition(), FileName, ParseFile)
{
}
