// The store's file layout, written line by line: the XML declaration, the
// definition comment and the root tag; then per entry its element line, one
// line per item with the last closing the start tag, and the end tag. The
// generic store writes itself this way, and the project writer writes a
// database straight into the same layout.
#pragma once

#include "TBLAnsiTextFileWriter.h"
#include "TGenericXMLParserUTF8.h"

class TXMLFileLines
{
public:
    // Writes the head lines; throws EFileError naming the file.
    TXMLFileLines(const QString &FileName, const TXMLDefinition &Definition);

    void BeginEntry(QByteArrayView Name);
    // A value as stored: escaped UTF-8.
    void Item(QByteArrayView Name, QByteArrayView Stored);
    // A text, escaped and encoded on its way into the file.
    void TextItem(QByteArrayView Name, const QString &Value);
    void EndEntry();
    // Writes the root's end tag and replaces the file.
    void Commit();

private:
    // An item's line is written up to its value's end; its close is held
    // back until the next item comes, because only the entry's last item
    // closes the start tag.
    // Returns where the value goes, with room for ValueRoom bytes.
    char *BeginItem(QByteArrayView Name, qsizetype ValueRoom);
    void CloseItem(QByteArrayView Close);

    TBLAnsiTextFileWriter FWriter;
    QByteArray FTag;
    QByteArray FName;
    bool FPending = false;
};
