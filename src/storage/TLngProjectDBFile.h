// The language project file: an XML store with its own definition comment
// and the root element "Language-Project".
#pragma once

#include "TGenericXMLParserUTF8.h"

class TLngProjectDBFile : public TGenericXMLParserUTF8
{
public:
    TLngProjectDBFile();
    TLngProjectDBFile(const QString &FileName, bool ParseFile);

    static TXMLDefinition InitDefinition();
};
